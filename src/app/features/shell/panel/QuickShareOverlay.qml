import QtQuick
import Copyloom.Controls
import Copyloom.Panel

// Quick share: the newest clip (a sensitive one masked), and the note that sharing comes later.
// Escape or the close button hides the panel.
PanelGlass {
    id: root
    required property PanelHost host

    radius: 18
    border.width: 1
    border.color: Theme.glassBorder
    focus: visible
    onVisibleChanged: if (visible) forceActiveFocus()
    Component.onCompleted: if (visible) forceActiveFocus()
    Keys.onEscapePressed: host.closeQuickShare()
    Accessible.role: Accessible.Pane
    Accessible.name: "Quick Share"
    // The card under it takes no clicks.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

    readonly property var latest: host !== null ? host.latestClip : ({})

    Row {
        id: head
        anchors { left: parent.left; top: parent.top; margins: 18 }
        spacing: 8
        LmIcon { anchors.verticalCenter: parent.verticalCenter; name: "share"; size: 16; color: Theme.accent }
        Text { anchors.verticalCenter: parent.verticalCenter; text: "Quick Share"; font.pixelSize: 15; font.weight: Font.DemiBold; color: Theme.glassTextPrimary }
    }
    LmButton {
        objectName: "closeQuickShare"
        anchors { right: parent.right; top: parent.top; margins: 12 }
        iconName: "close"
        toolTipText: "Close"
        onClicked: root.host.closeQuickShare()
    }
    Column {
        anchors { left: parent.left; right: parent.right; top: head.bottom; margins: 18 }
        spacing: 14
        Rectangle {
            visible: root.latest.text !== undefined
            width: parent.width
            height: 64
            radius: 12
            color: Theme.glassFill
            border.width: 1
            border.color: Theme.glassBorder
            LmIcon {
                id: kindIcon
                anchors { left: parent.left; leftMargin: 12; top: parent.top; topMargin: 13 }
                name: root.latest.sensitive ? "lock" : (root.latest.icon ?? "")
                size: 14
                color: Theme.accent
            }
            Text {
                objectName: "quickShareClip"
                anchors { left: kindIcon.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 12; leftMargin: 8 }
                text: root.latest.text ?? ""
                elide: Text.ElideRight
                wrapMode: Text.Wrap
                maximumLineCount: 2
                font.pixelSize: 13
                color: Theme.glassTextPrimary
                textFormat: Text.PlainText
            }
        }
        Text {
            width: parent.width
            text: root.latest.text !== undefined ? "Sharing is not available yet." : "No clipboard items yet.\nCopy something to use Quick Share."
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13
            color: Theme.glassTextSecondary
        }
    }
}
