import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// Picks the board checked clips move or are duplicated to: All Clips, or one of the boards.
LmDialogFrame {
    id: root
    required property DashboardViewModel viewModel
    // "MOVE TO BOARD" or "DUPLICATE TO BOARD".
    property string heading: "MOVE TO BOARD"
    // Chosen: "" is All Clips.
    signal chosen(string boardId)

    accessibleName: heading === "MOVE TO BOARD" ? "Move to board" : "Duplicate to board"
    implicitWidth: 360

    function choose(boardId: string) {
        close()
        chosen(boardId)
    }

    Text {
        text: root.heading
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.8
        color: Theme.textMuted
    }
    Column {
        width: parent.width
        spacing: 2
        SidebarRow {
            objectName: "pickAllClips"
            width: parent.width
            text: "All Clips"
            iconName: "clipboard"
            onClicked: root.choose("")
        }
        Repeater {
            id: boardRows
            model: root.viewModel.boards
            SidebarRow {
                required property string boardId
                required property string name
                width: parent.width
                text: name
                iconName: "folder"
                onClicked: root.choose(boardId)
            }
        }
        Text {
            visible: boardRows.count === 0
            width: parent.width
            wrapMode: Text.Wrap
            text: "No boards yet. Create one from the sidebar."
            font.pixelSize: 13
            color: Theme.textSecondary
        }
    }
    LmButton {
        x: parent.width - width
        text: "Cancel"
        onClicked: root.close()
    }
}
