import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// One choice among several cards (theme, text size): a preview above a label; the chosen card is
// tinted with the accent.
T.AbstractButton {
    id: root
    property Component preview: null

    checkable: true
    autoExclusive: true
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitWidth: 132
    implicitHeight: 96
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    contentItem: Column {
        spacing: 8
        Item {
            width: parent.width
            height: 48
            Loader {
                anchors.centerIn: parent
                active: root.preview !== null
                sourceComponent: root.preview
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.text
            font.pixelSize: 13
            font.weight: root.checked ? Font.DemiBold : Font.Normal
            color: root.checked ? Theme.accentText : Theme.textPrimary
        }
    }

    background: Rectangle {
        radius: 12
        color: root.checked ? Theme.accentTint : root.hovered ? Theme.subtleFill : Theme.surface
        border.width: 1
        border.color: root.checked ? Theme.accentTintBorder : Theme.border
        LmFocusRing { target: root; cornerRadius: 12; visible: root.visualFocus }
    }
}
