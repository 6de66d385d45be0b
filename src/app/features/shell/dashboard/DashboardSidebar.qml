import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Dashboard

// The left column: name, capture status, the views, the boards and the compact rows below.
Rectangle {
    id: root
    required property DashboardViewModel viewModel
    property bool settingsAvailable: false
    readonly property var kindViews: ["text", "code", "links", "apiKeys", "passwords", "images", "screenshots",
                                      "colors", "emails", "phones", "addresses", "payments"]

    signal newBoardRequested()
    signal renameBoardRequested(string boardId, string name)
    signal deleteBoardRequested(string boardId)
    signal feedbackRequested()

    width: 236
    color: Theme.secondarySurface
    Accessible.role: Accessible.Pane
    Accessible.name: "Sidebar"

    Rectangle { anchors { right: parent.right; top: parent.top; bottom: parent.bottom } width: 1; color: Theme.divider }

    Column {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12; topMargin: 18 }
        spacing: 2

        Row {
            x: 6
            spacing: 8
            height: 30
            Rectangle {
                width: 26; height: 26; radius: 7
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.accentFill
                LmIcon { anchors.centerIn: parent; name: "clipboard"; color: Theme.textOnAccent; size: 15 }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Copyloom"
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Item { width: 1; height: 8 }
        LmStatusBadge {
            objectName: "statusBadge"
            x: 4
            width: Math.min(implicitWidth, parent.width - 8)
            label: root.viewModel.statusBadge
            live: !root.viewModel.capturePaused
            onClicked: root.viewModel.showActiveBoard()
        }
        Item { width: 1; height: 10 }

        SidebarRow {
            id: allRow
            objectName: "navAll"
            text: "All Clips"
            iconName: "clipboard"
            selected: root.viewModel.viewedBoardId === ""
                      && (root.viewModel.view === "all" || root.kindViews.indexOf(root.viewModel.view) >= 0)
            onClicked: root.viewModel.selectNav("all")
            TapHandler {
                acceptedButtons: Qt.RightButton
                enabled: root.viewModel.activeBoardId !== ""
                onTapped: allMenu.open()
            }
            MenuPopup {
                id: allMenu
                y: allRow.height
                MenuEntry {
                    text: "Make All Clips active"
                    onClicked: { allMenu.close(); root.viewModel.makeActive("") }
                }
            }
        }
        SidebarRow {
            objectName: "navPinned"
            text: "Pinned"
            iconName: "pin"
            selected: root.viewModel.view === "pinned"
            onClicked: root.viewModel.selectNav("pinned")
        }
        SidebarRow {
            objectName: "navVault"
            text: "Locked Clips"
            iconName: "lock"
            selected: root.viewModel.view === "vault"
            available: root.viewModel.vaultAvailable
            toolTipText: available ? "" : "Locked Clips open once PIN protection is available"
            onClicked: root.viewModel.selectNav("vault")
        }
        Item { width: 1; height: 12 }
        Text {
            x: 10
            text: "CUSTOM BOARDS"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.8
            color: Theme.textMuted
            Accessible.role: Accessible.Heading
            Accessible.name: "Custom boards"
        }
        Item { width: 1; height: 4 }
    }

    ListView {
        id: boardList
        objectName: "boardList"
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: bottom.top; leftMargin: 12; rightMargin: 12 }
        clip: true
        spacing: 2
        model: root.viewModel.boards
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: "Boards"
        T.ScrollBar.vertical: LmScrollBar {}
        delegate: BoardRow {
            required property string name
            width: ListView.view.width
            boardName: name
            active: root.viewModel.activeBoardId === boardId
            selected: root.viewModel.viewedBoardId === boardId
            count: root.viewModel.boardCounts[boardId] ?? 0
            selecting: root.viewModel.selectionMode
            selectedHere: root.viewModel.selectedPerBoard[boardId] ?? 0
            onClipDropped: clipId => root.viewModel.dropOnBoard(clipId, boardId)
            onChosen: root.viewModel.selectBoard(boardId)
            onMakeActiveRequested: root.viewModel.makeActive(boardId)
            onRenameRequested: root.renameBoardRequested(boardId, boardName)
            onDeleteRequested: root.deleteBoardRequested(boardId)
        }
        footer: Item {
            width: boardList.width
            height: 44
            LmButton {
                objectName: "newBoardButton"
                y: 6
                width: parent.width
                text: "New Board"
                iconName: "plus"
                onClicked: root.newBoardRequested()
            }
        }
    }

    Column {
        id: bottom
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
        spacing: 2
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        Item { width: 1; height: 6 }
        SidebarRow {
            objectName: "navTrash"
            compact: true
            text: "Trash"
            iconName: "trash"
            selected: root.viewModel.view === "trash"
            onClicked: root.viewModel.selectNav("trash")
        }
        SidebarRow {
            objectName: "navSettings"
            compact: true
            text: "Settings"
            iconName: "settings"
            selected: root.viewModel.view === "settings"
            available: root.settingsAvailable
            toolTipText: available ? "" : "The settings view is not available yet"
            onClicked: root.viewModel.selectNav("settings")
        }
        SidebarRow {
            objectName: "navFeedback"
            compact: true
            text: "Share Feedback"
            iconName: "feedback"
            onClicked: root.feedbackRequested()
        }
    }
}
