import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Dialogs
import Copyloom.Security
import Copyloom.Settings
import Copyloom.Dashboard

// The dashboard page: the sidebar from 860 wide, and the top bar, header, paused banner, filter
// tabs and the clips (grid or list) of the view model's page.
// Not `ComponentBehavior: Bound`: Qt 6.4's Loader refuses to make a bound component, which would
// leave the settings view empty.
Rectangle {
    id: root
    objectName: "copyloomApp"
    required property DashboardViewModel viewModel
    // The settings view; without one the Settings row is disabled.
    property Component settingsView: Component { SettingsPage {} }

    readonly property bool sidebarShown: width >= 860
    readonly property real contentWidth: content.width
    readonly property int gridColumns: contentWidth - 40 >= 860 ? 3 : contentWidth - 40 >= 480 ? 2 : 1
    readonly property alias searchField: topBar.searchField

    color: Theme.pageBackground

    Shortcut {
        sequences: [StandardKey.Find]
        enabled: root.viewModel.view !== "settings"
        onActivated: topBar.searchField.forceActiveFocus()
    }
    Shortcut {
        sequences: ["Escape"]
        enabled: root.viewModel.selectionMode
        onActivated: root.viewModel.exitSelectionMode()
    }

    Connections {
        target: root.viewModel
        function onToast(text: string, ms: int) { toast.show(text, ms) }
        function onPinRequired() { securityDialogs.showPinRequired() }
    }

    // The PIN gate behind the locked clips and the actions on sensitive clips; the host hands it
    // to the view model.
    SecurityGate {
        id: gate
        objectName: "securityGate"
    }
    SecurityDialogs {
        id: securityDialogs
        gate: gate
        onSettingsRequested: root.viewModel.selectNav("settings")
    }

    DashboardSidebar {
        id: sidebar
        objectName: "sidebar"
        visible: root.sidebarShown
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        viewModel: root.viewModel
        settingsAvailable: root.settingsView !== null
        onNewBoardRequested: newBoardDialog.open()
        onRenameBoardRequested: (boardId, name) => {
            renameDialog.boardId = boardId
            renameDialog.currentName = name
            renameDialog.open()
        }
        onDeleteBoardRequested: boardId => { deleteDialog.boardId = boardId; deleteDialog.open() }
        onFeedbackRequested: { feedbackDialog.address = root.viewModel.feedbackAddress(); feedbackDialog.open() }
    }

    Item {
        id: content
        anchors { left: root.sidebarShown ? sidebar.right : parent.left; right: parent.right; top: parent.top; bottom: parent.bottom }

        Loader {
            anchors.fill: parent
            active: root.viewModel.view === "settings" && root.settingsView !== null
            sourceComponent: root.settingsView
        }

        Column {
            id: head
            visible: root.viewModel.view !== "settings"
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 20; rightMargin: 20; topMargin: 6 }
            spacing: 12
            DashboardTopBar {
                id: topBar
                objectName: "topBar"
                width: parent.width
                viewModel: root.viewModel
            }
            DashboardContentHeader {
                id: header
                width: parent.width
                viewModel: root.viewModel
                onDateRequested: datePicker.openWith(root.viewModel.dateStart, root.viewModel.dateEnd)
            }
            DashboardPausedBanner {
                objectName: "pausedBanner"
                width: parent.width
                visible: root.viewModel.capturePaused && root.viewModel.view !== "trash"
                viewModel: root.viewModel
            }
            DashboardFilterTabs {
                width: parent.width
                visible: root.viewModel.tabsShown
                viewModel: root.viewModel
            }
        }

        Item {
            id: listArea
            visible: root.viewModel.view !== "settings"
            anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; topMargin: 12 }

            EmptyState {
                anchors.centerIn: parent
                visible: root.viewModel.listState === "empty"
                viewModel: root.viewModel
                iconName: root.viewModel.searchQuery.length > 0 ? "search" : root.viewModel.view === "trash" ? "trash"
                        : root.viewModel.view === "pinned" ? "pin" : root.viewModel.view === "vault" ? "lock"
                        : root.viewModel.viewedBoardId !== "" ? "folder" : "clipboard"
            }
            Column {
                anchors.centerIn: parent
                visible: root.viewModel.listState === "error"
                spacing: 8
                LmIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "warning"; color: Theme.dangerText; size: 28 }
                Text { text: "Something went wrong"; font.pixelSize: 16; font.weight: Font.DemiBold; color: Theme.textPrimary }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Please try again later"; font.pixelSize: 13; color: Theme.textSecondary }
            }

            GridView {
                id: grid
                objectName: "clipGrid"
                anchors { fill: parent; leftMargin: 20; rightMargin: 8 }
                topMargin: 6
                visible: root.viewModel.gridMode && root.viewModel.listState === "ready"
                clip: true
                cellWidth: Math.floor(width / root.gridColumns)
                cellHeight: 200
                model: visible ? root.viewModel.clips : null
                cacheBuffer: 400
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: root.viewModel.view === "vault" ? "Locked clips" : "Clips"
                T.ScrollBar.vertical: LmScrollBar {}
                header: trashSection
                onAtYEndChanged: if (atYEnd) root.viewModel.loadMore()
                delegate: DashboardClipCard {
                    id: card
                    width: grid.cellWidth - 12
                    height: grid.cellHeight - 14
                    viewModel: root.viewModel
                    revealed: gate.revealedIds.indexOf(card.clipId) >= 0
                    onRevealToggled: gate.toggleReveal(card.clipId)
                }
            }

            ListView {
                id: list
                objectName: "clipList"
                anchors { fill: parent; leftMargin: 20; rightMargin: 20 }
                visible: !root.viewModel.gridMode && root.viewModel.listState === "ready"
                clip: true
                spacing: 8
                model: visible ? root.viewModel.clips : null
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: root.viewModel.view === "vault" ? "Locked clips" : "Clips"
                T.ScrollBar.vertical: LmScrollBar {}
                header: trashSection
                onAtYEndChanged: if (atYEnd) root.viewModel.loadMore()
                delegate: DashboardListRow {
                    id: listRow
                    width: ListView.view.width
                    viewModel: root.viewModel
                    revealed: gate.revealedIds.indexOf(listRow.clipId) >= 0
                    onRevealToggled: gate.toggleReveal(listRow.clipId)
                }
            }
        }
    }

    // Trashed boards above the trashed clips.
    Component {
        id: trashSection
        Column {
            readonly property bool shown: root.viewModel.view === "trash" && root.viewModel.trashedBoardCount > 0
                                          && root.viewModel.searchQuery.length === 0
            width: listArea.width - 40
            spacing: 10
            visible: shown
            height: shown ? implicitHeight + 12 : 0
            Text {
                text: "DELETED BOARDS"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.8
                color: Theme.textMuted
                Accessible.role: Accessible.Heading
                Accessible.name: "Deleted boards"
            }
            Flow {
                width: parent.width
                spacing: 10
                Repeater {
                    model: root.viewModel.trashedBoards
                    TrashedBoardRow { viewModel: root.viewModel }
                }
            }
            Text {
                visible: root.viewModel.clipCount > 0
                text: "DELETED ITEMS"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.8
                color: Theme.textMuted
                Accessible.role: Accessible.Heading
                Accessible.name: "Deleted items"
            }
        }
    }

    NewBoardDialog {
        id: newBoardDialog
        onSubmitted: name => root.viewModel.createBoard(name)
    }
    RenameBoardDialog {
        id: renameDialog
        viewModel: root.viewModel
        onSubmitted: (boardId, name) => root.viewModel.renameBoard(boardId, name)
    }
    DeleteBoardDialog {
        id: deleteDialog
        onConfirmed: boardId => root.viewModel.deleteBoard(boardId)
    }
    DatePickerDialog {
        id: datePicker
        onChosen: (start, end) => root.viewModel.applyDateRange(start, end)
    }
    FeedbackDialog {
        id: feedbackDialog
        objectName: "feedbackDialog"
    }
    LmToast { id: toast }
}
