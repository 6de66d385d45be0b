pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Window
import Copyloom.Controls
import Copyloom.Panel

// Quick Paste: a search bar over any application, the results below it with a preview of the
// highlighted one; arrows move, Enter pastes, Escape closes. The surface sits 72 below the
// window's top, centred, at the size the view model asks the host for.
Item {
    id: root
    required property QuickSearchViewModel viewModel
    property bool opaque: false

    Component.onCompleted: {
        viewModel.setScreenSize(Qt.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight))
        field.forceActiveFocus()
    }

    PanelGlass {
        id: surface
        objectName: "quickSearchSurface"
        opaque: root.opaque
        x: (root.width - width) / 2
        y: 72 // the top the view model reports to the host
        width: Math.min(root.viewModel.surfaceSize.width, root.width - 32)
        height: Math.min(root.viewModel.surfaceSize.height, root.height - y)
        radius: 28
        border.width: 1
        border.color: Theme.glassBorder
        clip: true
        Accessible.role: Accessible.Pane
        Accessible.name: "Quick Paste"

        // The search bar.
        Item {
            id: bar
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 76
            LmIcon {
                id: searchIcon
                anchors { left: parent.left; leftMargin: 26; verticalCenter: parent.verticalCenter }
                name: "search"
                size: 20
                color: Theme.glassTextMuted
            }
            TextInput {
                id: field
                objectName: "quickSearchField"
                anchors { left: searchIcon.right; leftMargin: 14; right: chip.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                font.pixelSize: 20
                color: Theme.glassTextPrimary
                selectionColor: Theme.accent
                clip: true
                Accessible.role: Accessible.EditableText
                Accessible.name: "Search clips to paste"
                onTextChanged: root.viewModel.setText(text)
                Keys.onPressed: (event) => {
                    switch (event.key) {
                    case Qt.Key_Escape: root.viewModel.dismiss(); event.accepted = true; break
                    case Qt.Key_Down: root.viewModel.focusNext(); event.accepted = true; break
                    case Qt.Key_Up: root.viewModel.focusPrevious(); event.accepted = true; break
                    case Qt.Key_Return:
                    case Qt.Key_Enter: root.viewModel.submitFocused(); event.accepted = true; break
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text.length === 0
                    text: "Search clips to paste…"
                    font.pixelSize: 20
                    color: Theme.glassTextMuted
                }
            }
            Rectangle {
                id: chip
                anchors { right: filterButton.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                visible: root.viewModel.kindFilter.length > 0
                width: visible ? chipRow.implicitWidth + 16 : 0
                height: 28
                radius: 14
                color: Theme.accentTint
                border.width: 1
                border.color: Theme.accentTintBorder
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4
                    Text { anchors.verticalCenter: parent.verticalCenter; text: root.viewModel.kindFilterLabel; font.pixelSize: 12; color: Theme.accentText }
                    LmButton {
                        anchors.verticalCenter: parent.verticalCenter
                        buttonHeight: 20
                        iconName: "close"
                        toolTipText: "Remove filter"
                        onClicked: { root.viewModel.setKindFilter(""); field.forceActiveFocus() }
                    }
                }
            }
            LmButton {
                id: filterButton
                objectName: "filterButton"
                anchors { right: esc.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                iconName: "select"
                tone: menu.visible || root.viewModel.kindFilter.length > 0 ? LmButton.Active : LmButton.Secondary
                toolTipText: "Filter by type"
                onClicked: menu.visible ? menu.close() : menu.open()
            }
            LmKeycap {
                id: esc
                anchors { right: parent.right; rightMargin: 24; verticalCenter: parent.verticalCenter }
                label: "esc"
                TapHandler { onTapped: root.viewModel.dismiss() }
            }
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; top: bar.bottom }
            height: 1
            visible: root.viewModel.hasContent
            color: Theme.glassBorder
        }

        // The results, and the preview of the highlighted one.
        ListView {
            id: results
            objectName: "quickSearchResults"
            anchors { left: parent.left; top: bar.bottom; bottom: parent.bottom; topMargin: 8; bottomMargin: 8 }
            width: root.viewModel.focusedIndex >= 0 ? 392 : parent.width
            visible: root.viewModel.hasContent && root.viewModel.resultCount > 0
            clip: true
            cacheBuffer: 150
            model: root.viewModel.results
            currentIndex: root.viewModel.focusedIndex
            highlightFollowsCurrentItem: false
            onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
            Accessible.role: Accessible.List
            Accessible.name: "Results"
            delegate: QuickSearchRow {
                width: ListView.view.width
                viewModel: root.viewModel
            }
        }
        Text {
            anchors { horizontalCenter: parent.horizontalCenter; top: bar.bottom; topMargin: 40 }
            visible: root.viewModel.hasContent && root.viewModel.resultCount === 0
            text: root.viewModel.searching ? "" : "No clips found"
            font.pixelSize: 14
            color: Theme.glassTextSecondary
        }
        QuickSearchPreview {
            anchors { left: results.right; right: parent.right; top: bar.bottom; bottom: parent.bottom; margins: 12 }
            visible: results.visible && root.viewModel.focusedIndex >= 0
            viewModel: root.viewModel
        }

        QuickSearchFilterMenu {
            id: menu
            x: filterButton.x + filterButton.width - width
            y: bar.height - 6
            viewModel: root.viewModel
            onChosen: field.forceActiveFocus()
        }
    }

    QuickSearchPermissionDialog {
        anchors.centerIn: surface
        viewModel: root.viewModel
    }
}
