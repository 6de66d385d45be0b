import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// A settings row that does something: an icon, a title, a subtitle and a chevron; the danger
// style colours it red.
T.AbstractButton {
    id: root
    property string iconName: ""
    property string subtitle: ""
    property bool danger: false

    readonly property color tint: danger ? Theme.danger : Theme.accent

    implicitWidth: 400
    implicitHeight: Math.max(60, implicitContentHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: subtitle
    Accessible.onPressAction: root.clicked()

    leftPadding: 14
    rightPadding: 14
    topPadding: 12
    bottomPadding: 12

    contentItem: Row {
        spacing: 12
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 8
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, Theme.dark ? 0.16 : 0.10)
            LmIcon {
                anchors.centerIn: parent
                name: root.iconName
                color: root.tint
                size: 16
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: root.availableWidth - 32 - 14 - 2 * parent.spacing
            spacing: 2
            Text {
                width: parent.width
                text: root.text
                elide: Text.ElideRight
                font.pixelSize: 14
                font.weight: Font.Medium
                color: root.danger ? Theme.dangerText : Theme.textPrimary
            }
            Text {
                width: parent.width
                visible: root.subtitle.length > 0
                text: root.subtitle
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.textSecondary
            }
        }
        LmIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-right"
            color: Theme.textMuted
            size: 14
        }
    }

    background: Rectangle {
        radius: 12
        color: root.down ? Theme.inputFill : root.hovered ? Theme.cardHover : Theme.surface
        border.width: 1
        border.color: root.hovered ? Theme.cardHoverBorder : Theme.border
        LmFocusRing { target: root; cornerRadius: 12; visible: root.visualFocus }
    }
}
