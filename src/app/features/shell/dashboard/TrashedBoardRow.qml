import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// A board in the trash: its name, when it goes for good, restore and delete forever.
Rectangle {
    id: root
    required property DashboardViewModel viewModel
    required property string boardId
    required property string name
    required property var deletedAt
    readonly property var expiry: viewModel.boardExpiry(deletedAt)

    width: 220
    height: 112
    radius: 12
    color: Theme.surface
    border.color: Theme.border
    Accessible.role: Accessible.ListItem
    Accessible.name: "Board " + name

    Row {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        spacing: 6
        LmIcon { anchors.verticalCenter: parent.verticalCenter; name: "folder"; color: Theme.textSecondary; size: 14 }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20 - buttons.width
            text: "BOARD"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
            color: Theme.textMuted
        }
        Row {
            id: buttons
            spacing: 2
            LmButton {
                buttonHeight: 26
                iconName: "restore"
                toolTipText: "Restore"
                onClicked: root.viewModel.restoreBoard(root.boardId)
            }
            LmButton {
                buttonHeight: 26
                iconName: "trash"
                tone: LmButton.Danger
                toolTipText: "Delete Forever"
                onClicked: root.viewModel.permanentlyDeleteBoard(root.boardId)
            }
        }
    }
    Text {
        anchors { left: parent.left; right: parent.right; top: top.bottom; margins: 12; topMargin: 8 }
        text: root.name
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.textPrimary
    }
    Text {
        anchors { left: parent.left; bottom: parent.bottom; margins: 12 }
        text: root.expiry.label
        font.pixelSize: 11
        font.weight: root.expiry.urgent ? Font.Bold : Font.Normal
        color: root.expiry.urgent ? Theme.dangerText : Theme.textMuted
    }
}
