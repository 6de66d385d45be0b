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
    // The preview sits at the right from 1120 wide; narrower it floats over the dimmed page.
    readonly property bool previewShown: viewModel.previewClipId !== ""
    readonly property bool previewDocked: width >= 1120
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
        anchors {
            left: root.sidebarShown ? sidebar.right : parent.left
            right: root.previewShown && root.previewDocked ? previewDock.left : parent.right
            top: parent.top
            bottom: parent.bottom
        }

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
            TrayNotice {
                objectName: "trayNotice"
                width: parent.width
                visible: root.viewModel.trayNoticeShown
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

            // The first page is being read.
            Item {
                objectName: "loadingSpinner"
                anchors.centerIn: parent
                visible: root.viewModel.listState === "loading"
                width: 28
                height: 28
                Accessible.role: Accessible.Indicator
                Accessible.name: "Loading clips"
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.border
                }
                Item {
                    anchors.fill: parent
                    Rectangle { x: parent.width / 2 - 3; y: -1; width: 6; height: 6; radius: 3; color: Theme.accent }
                    RotationAnimator on rotation {
                        running: root.viewModel.listState === "loading"
                        from: 0; to: 360; duration: 900; loops: Animation.Infinite
                    }
                }
            }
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

            // A masonry of cards of their own heights: the C++ model lays every loaded clip out
            // and lists only the cards near the view, which the Repeater makes.
            Flickable {
                id: grid
                objectName: "clipGrid"
                readonly property real columnWidth: Math.floor(width / root.gridColumns)
                anchors { fill: parent; leftMargin: 20; rightMargin: 8 }
                topMargin: 6
                bottomMargin: 14
                visible: root.viewModel.gridMode && root.viewModel.listState === "ready"
                clip: true
                contentWidth: width
                // At least the view's height, so a tap under the last cards reaches the content.
                contentHeight: Math.max(height - topMargin - bottomMargin, gridHeader.height + masonry.contentHeight)
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: root.viewModel.view === "vault" ? "Locked clips" : "Clips"
                T.ScrollBar.vertical: LmScrollBar {}
                onAtYEndChanged: if (atYEnd) root.viewModel.loadMore()

                // A tap beside the cards leaves selection mode. It sits on the content, as the
                // view takes every press that reaches it.
                TapHandler {
                    enabled: root.viewModel.selectionMode
                    onTapped: eventPoint => {
                        if (grid.itemAt(eventPoint.position.x, eventPoint.position.y) === null)
                            root.viewModel.exitSelectionMode()
                    }
                }
                // The card at a point of the content (as GridView.itemAt): null over gaps.
                function itemAt(x: real, y: real): Item {
                    if (y < gridHeader.height) {
                        const top = gridHeader.childAt(x, y)
                        return top && top.objectName === "wideLinkCard" ? top : null
                    }
                    return cards.childAt(x, y - gridHeader.height)
                }

                MasonryModel {
                    id: masonry
                    source: grid.visible ? root.viewModel.gridClips : null
                    columns: root.gridColumns
                    cardWidth: grid.columnWidth - 12
                    spacing: 14
                    fontScale: Theme.fontScale
                    showSensitive: root.viewModel.view === "vault" && root.viewModel.vaultUnlocked
                    // Cards are made a screen ahead and kept a screen behind.
                    viewTop: grid.contentY - gridHeader.height - grid.height
                    viewBottom: grid.contentY - gridHeader.height + 2 * grid.height
                }
                // Trashed boards, then a first clip that is a link at full width.
                Column {
                    id: gridHeader
                    width: grid.width - 12
                    Loader { sourceComponent: trashSection }
                    Repeater {
                        id: wideLinks
                        model: root.viewModel.wideLinkClips
                        DashboardClipCard {
                            id: wideCard
                            objectName: "wideLinkCard"
                            wide: true
                            width: grid.width - 12
                            height: 196
                            viewModel: root.viewModel
                            dragGhost: ghost
                            revealed: gate.revealedIds.length >= 0 && gate.isRevealed(wideCard.clipId)
                            onRevealToggled: gate.toggleReveal(wideCard.clipId)
                        }
                    }
                    Item { width: 1; height: wideLinks.count > 0 ? 14 : 0 }
                }
                Item {
                    id: cards
                    y: gridHeader.height
                    width: grid.width
                    height: masonry.contentHeight
                    Repeater {
                        model: masonry.source ? masonry : null
                        delegate: DashboardClipCard {
                            id: card
                            required property int cardColumn
                            required property real cardY
                            required property real cardHeight
                            x: cardColumn * grid.columnWidth
                            y: cardY
                            width: grid.columnWidth - 12
                            height: cardHeight
                            viewModel: root.viewModel
                            dragGhost: ghost
                            revealed: gate.revealedIds.indexOf(card.clipId) >= 0
                            onRevealToggled: gate.toggleReveal(card.clipId)
                        }
                    }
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
                TapHandler {
                    enabled: root.viewModel.selectionMode
                    onTapped: eventPoint => {
                        if (list.itemAt(eventPoint.position.x, eventPoint.position.y) === null)
                            root.viewModel.exitSelectionMode()
                    }
                }
                delegate: DashboardListRow {
                    id: listRow
                    width: ListView.view.width
                    viewModel: root.viewModel
                    dragGhost: ghost
                    revealed: gate.revealedIds.indexOf(listRow.clipId) >= 0
                    onRevealToggled: gate.toggleReveal(listRow.clipId)
                }
            }
        }
    }

    BulkActionBar {
        id: bulkBar
        objectName: "bulkActionBar"
        visible: root.viewModel.selectionMode
        anchors { horizontalCenter: content.horizontalCenter; bottom: parent.bottom; bottomMargin: 20 }
        viewModel: root.viewModel
        labelled: root.width >= 1120
        onMoveRequested: { boardPicker.heading = "MOVE TO BOARD"; boardPicker.open() }
        onDuplicateRequested: { boardPicker.heading = "DUPLICATE TO BOARD"; boardPicker.open() }
    }

    DashboardPreviewPanel {
        id: previewDock
        objectName: "previewPanel"
        visible: root.previewShown && root.previewDocked
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom; margins: 12 }
        width: 448
        viewModel: root.viewModel
        revealed: gate.revealedIds.length >= 0 && gate.isRevealed(clipId)
        onRevealToggled: gate.toggleReveal(clipId)
    }

    // Narrower: the preview over the dimmed page; a tap outside closes it.
    Item {
        id: previewOverlay
        objectName: "previewOverlay"
        anchors.fill: parent
        visible: root.previewShown && !root.previewDocked
        z: 10
        Rectangle {
            anchors.fill: parent
            color: Theme.scrim
            TapHandler { onTapped: root.viewModel.closePreview() }
        }
        DashboardPreviewPanel {
            objectName: "floatingPreviewPanel"
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            width: Math.max(320, Math.min(root.width - 32, 520))
            height: Math.max(360, Math.min(root.height - 48, 860))
            viewModel: root.viewModel
            revealed: gate.revealedIds.length >= 0 && gate.isRevealed(clipId)
            onRevealToggled: gate.toggleReveal(clipId)
        }
    }

    DragGhost {
        id: ghost
        viewModel: root.viewModel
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
    BoardPickerDialog {
        id: boardPicker
        objectName: "boardPicker"
        viewModel: root.viewModel
        onChosen: boardId => heading === "MOVE TO BOARD" ? root.viewModel.bulkMoveToBoard(boardId)
                                                        : root.viewModel.bulkDuplicate(boardId)
    }
    FeedbackDialog {
        id: feedbackDialog
        objectName: "feedbackDialog"
    }
    LmToast { id: toast }
}
