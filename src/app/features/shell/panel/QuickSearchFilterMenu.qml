pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Panel

// The kind filter: "All Types" and the kinds Quick Paste offers (never the sensitive ones); the
// current choice has a check mark.
T.Popup {
    id: root
    required property QuickSearchViewModel viewModel
    signal chosen()

    width: 220
    padding: 6
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    onOpened: viewModel.setMenuOpen(true)
    onClosed: viewModel.setMenuOpen(false)
    background: Rectangle {
        radius: 14
        border.width: 1
        border.color: Theme.glassBorder
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Theme.glassMenuTop.r, Theme.glassMenuTop.g, Theme.glassMenuTop.b, 1) }
            GradientStop { position: 1; color: Qt.rgba(Theme.glassMenuBottom.r, Theme.glassMenuBottom.g, Theme.glassMenuBottom.b, 1) }
        }
    }
    contentItem: Column {
        Accessible.role: Accessible.PopupMenu
        Accessible.name: "Filter by type"
        FilterMenuRow {
            objectName: "filter-all"
            width: root.availableWidth
            label: "All Types"
            icon: "grid"
            checked: root.viewModel.kindFilter === ""
            onChosen: { root.viewModel.setKindFilter(""); root.close(); root.chosen() }
        }
        Repeater {
            model: root.viewModel.filterKinds
            FilterMenuRow {
                required property var modelData
                objectName: "filter-" + modelData.name
                width: root.availableWidth
                label: modelData.label
                icon: modelData.icon
                checked: root.viewModel.kindFilter === modelData.name
                onChosen: { root.viewModel.setKindFilter(modelData.name); root.close(); root.chosen() }
            }
        }
    }

    component FilterMenuRow: Rectangle {
        id: menuRow
        property string label
        property string icon
        property bool checked
        signal chosen()
        height: 32
        radius: 8
        color: rowHover.hovered ? Theme.glassFillHover : "transparent"
        Accessible.role: Accessible.MenuItem
        Accessible.name: label
        Accessible.checked: checked
        Accessible.onPressAction: chosen()
        HoverHandler { id: rowHover }
        TapHandler { onTapped: menuRow.chosen() }
        LmIcon {
            id: rowIcon
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            name: menuRow.icon
            size: 14
        }
        Text {
            anchors { left: rowIcon.right; leftMargin: 10; verticalCenter: parent.verticalCenter }
            text: menuRow.label
            font.pixelSize: 13
            color: Theme.glassTextPrimary
        }
        LmIcon {
            visible: menuRow.checked
            anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
            name: "check"
            size: 14
            color: Theme.accent
        }
    }
}
