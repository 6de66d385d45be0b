import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// One entry of a MenuPopup; danger entries are red.
T.AbstractButton {
    id: root
    property bool danger: false

    width: parent ? parent.width : implicitWidth
    implicitWidth: contentItem.implicitWidth + 24
    implicitHeight: 30
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.MenuItem
    Accessible.name: text
    Accessible.onPressAction: root.clicked()

    background: Rectangle {
        radius: 6
        color: root.hovered && root.enabled ? (root.danger ? Theme.dangerTint : Theme.subtleFill) : "transparent"
    }
    contentItem: Text {
        leftPadding: 10
        verticalAlignment: Text.AlignVCenter
        text: root.text
        font.pixelSize: 13
        color: root.danger ? Theme.dangerText : Theme.textPrimary
    }
}
