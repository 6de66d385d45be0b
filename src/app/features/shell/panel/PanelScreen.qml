pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Dialogs
import Copyloom.Panel
import Copyloom.Security

// The drawer: header, Quick Paste tip, search, filter tabs, the pinned-search notice and the clip
// cards; quick share takes its place while the host asks for it.
Item {
    id: root
    required property PanelHost host
    required property PanelViewModel viewModel

    // (The host goes before this tree when the engine shuts down.)
    readonly property bool opaque: host !== null && !host.compositing
    readonly property bool sharing: host !== null && host.quickShareVisible

    SecurityGate { id: gate }
    Component.onCompleted: viewModel.gate = gate

    // Hidden under quick share, whose rounded corners and glass would let it show through.
    PanelGlass {
        anchors.fill: parent
        visible: !root.sharing
        opaque: root.opaque
        Accessible.role: Accessible.Pane
        Accessible.name: "Copyloom panel"

        Column {
            id: top
            anchors { left: parent.left; right: parent.right; top: parent.top }
            PanelHeader {
                width: parent.width
                viewModel: root.viewModel
                onBoardsRequested: boardSelector.open()
            }
            QuickPasteTip {
                width: parent.width
                viewModel: root.viewModel
            }
            Item {
                width: parent.width
                height: 48
                Rectangle {
                    anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 6; bottomMargin: 6 }
                    radius: 10
                    color: Theme.glassFill
                    border.width: 1
                    border.color: search.activeFocus ? Theme.glassFocus : Theme.glassBorder
                    LmIcon {
                        id: searchIcon
                        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                        name: "search"
                        size: 14
                        color: Theme.glassTextMuted
                    }
                    TextInput {
                        id: search
                        objectName: "panelSearch"
                        anchors { left: searchIcon.right; leftMargin: 8; right: clearSearch.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
                        font.pixelSize: 13
                        color: Theme.glassTextPrimary
                        selectionColor: Theme.accent
                        clip: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Search clips"
                        onTextChanged: root.viewModel.setQuery(text)
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: search.text.length === 0
                            text: "Search clips…"
                            font.pixelSize: 13
                            color: Theme.glassTextMuted
                        }
                    }
                    LmButton {
                        id: clearSearch
                        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                        visible: search.text.length > 0
                        buttonHeight: 24
                        iconName: "close"
                        toolTipText: "Clear search"
                        onClicked: search.text = ""
                    }
                }
            }
            PanelFilterTabs {
                width: parent.width
                viewModel: root.viewModel
            }
            Text {
                objectName: "pinnedNotice"
                visible: root.viewModel.pinnedNoticeShown
                x: 16
                height: visible ? 24 : 0
                verticalAlignment: Text.AlignVCenter
                text: "Showing results from pinned items only"
                font.pixelSize: 11
                color: Theme.glassTextMuted
            }
        }

        ListView {
            id: list
            objectName: "panelClips"
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; topMargin: 4 }
            visible: root.viewModel.listState === "ready"
            clip: true
            spacing: 10
            cacheBuffer: 100
            topMargin: 4
            bottomMargin: 14
            model: root.viewModel.clips
            Accessible.role: Accessible.List
            Accessible.name: "Clips"
            delegate: ClipboardCard {
                width: ListView.view.width - 28
                x: 14
                viewModel: root.viewModel
                revealedIds: gate.revealedIds
            }
            T.ScrollBar.vertical: LmScrollBar {}
        }

        Column {
            anchors { centerIn: list; verticalCenterOffset: -40 }
            visible: root.viewModel.listState !== "ready"
            spacing: 6
            LmIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: root.viewModel.listState === "error" ? "warning" : "clipboard"
                size: 28
                color: Theme.glassTextMuted
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.viewModel.listState === "error" ? root.viewModel.listError : "No clipboard items yet"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.glassTextPrimary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.viewModel.listState === "empty"
                text: "Copy something to get started."
                font.pixelSize: 12
                color: Theme.glassTextSecondary
            }
        }
    }

    BoardSelectorPopup {
        id: boardSelector
        viewModel: root.viewModel
    }

    QuickShareOverlay {
        anchors.fill: parent
        visible: root.sharing
        host: root.host
        opaque: root.opaque
    }

    SecurityDialogs { gate: gate }

    LmToast { id: toast }
    Connections {
        target: root.viewModel
        function onToast(text, ms) { toast.show(text, ms) }
    }
}
