import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// One row of the sidebar: icon, label and an optional count; selected rows are filled. A row whose
// feature is not there yet is disabled and says why in its tooltip.
Item {
    id: root
    property string text: ""
    property string iconName: ""
    property bool selected: false
    property bool compact: false
    property bool available: true
    property string toolTipText: ""
    signal clicked()

    implicitHeight: compact ? 32 : 36
    width: parent ? parent.width : 200
    height: implicitHeight

    HoverHandler { id: hover }

    T.AbstractButton {
        id: button
        anchors.fill: parent
        text: root.text
        enabled: root.available
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        opacity: enabled ? 1 : 0.5
        Accessible.role: Accessible.Button
        Accessible.name: root.text
        Accessible.description: root.toolTipText
        Accessible.onPressAction: root.clicked()
        onClicked: root.clicked()

        background: Rectangle {
            radius: 8
            color: root.selected ? Theme.selectedNavFill : button.hovered ? Theme.subtleFill : "transparent"
            LmFocusRing { target: button; cornerRadius: 8; visible: button.visualFocus }
        }
        LmIcon {
            id: icon
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            name: root.iconName
            color: root.selected ? Theme.accentText : Theme.textSecondary
            size: root.compact ? 14 : 16
        }
        Text {
            anchors { left: icon.right; leftMargin: 10; right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            text: root.text
            elide: Text.ElideRight
            font.pixelSize: root.compact ? 13 : 14
            font.weight: root.selected ? Font.DemiBold : Font.Normal
            color: root.selected ? Theme.textPrimary : Theme.textSecondary
        }
    }

    LmToolTip {
        text: root.toolTipText
        visible: hover.hovered && root.toolTipText.length > 0
    }
}
