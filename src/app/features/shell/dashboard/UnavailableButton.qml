import QtQuick
import Copyloom.Controls

// A button of a feature that is not there yet: disabled, with a tooltip that says so.
Item {
    id: root
    property alias text: button.text
    property alias iconName: button.iconName
    property string reason: ""

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    LmButton {
        id: button
        anchors.fill: parent
        enabled: false
        toolTipText: root.reason
    }
    HoverHandler { id: hover }
    LmToolTip {
        text: root.reason
        visible: hover.hovered
    }
}
