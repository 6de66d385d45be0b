import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// The floating bar of selection mode: the count, Select All, Deselect, the actions on the
// checked clips and the close mark. Labels show from 1120 wide; narrower, icons with tooltips.
// While an action runs every button but the close mark waits.
Rectangle {
    id: root
    required property DashboardViewModel viewModel
    property bool labelled: true
    readonly property bool inTrash: viewModel.view === "trash"
    readonly property bool idle: viewModel.bulkAction === ""

    signal moveRequested()
    signal duplicateRequested()

    width: bar.implicitWidth + 24
    height: 52
    radius: 14
    color: Theme.surface
    border.color: Theme.border
    Accessible.role: Accessible.ToolBar
    Accessible.name: "Selection actions"

    // Slides up and fades in as selection mode starts.
    transform: Translate { id: slide; y: 0 }
    onVisibleChanged: if (visible) appear.restart()
    ParallelAnimation {
        id: appear
        NumberAnimation { target: slide; property: "y"; from: root.height * 0.4; to: 0; duration: 220; easing.type: Easing.OutCubic }
        NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 180 }
    }

    Row {
        id: bar
        anchors.centerIn: parent
        spacing: 6
        Text {
            objectName: "selectedCount"
            anchors.verticalCenter: parent.verticalCenter
            text: root.viewModel.selectedCount + " selected"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            rightPadding: 6
        }
        LmButton {
            objectName: "selectAllButton"
            text: "Select All"
            enabled: root.idle
            onClicked: root.viewModel.selectAllCurrentView()
        }
        LmButton {
            objectName: "deselectButton"
            text: "Deselect"
            enabled: root.idle
            onClicked: root.viewModel.deselectAll()
        }
        Rectangle { width: 1; height: 24; color: Theme.divider; anchors.verticalCenter: parent.verticalCenter }
        LmButton {
            objectName: "bulkMoveButton"
            iconName: "folder"
            text: root.labelled ? "Move to Board" : ""
            toolTipText: "Move to Board"
            enabled: root.idle && root.viewModel.selectedCount > 0
            onClicked: root.moveRequested()
        }
        UnavailableButton {
            visible: !root.inTrash
            iconName: "share"
            text: root.labelled ? "Share" : ""
            reason: "Sharing is not available yet"
        }
        UnavailableButton {
            visible: !root.inTrash
            iconName: "restore"
            text: root.labelled ? "Export" : ""
            reason: "Exporting is not available yet"
        }
        LmButton {
            objectName: "bulkDuplicateButton"
            visible: !root.inTrash
            iconName: "copy"
            text: root.labelled ? "Duplicate" : ""
            toolTipText: "Duplicate"
            enabled: root.idle && root.viewModel.selectedCount > 0
            onClicked: root.duplicateRequested()
        }
        LmButton {
            objectName: "bulkDeleteButton"
            iconName: "trash"
            tone: LmButton.Danger
            text: root.labelled ? (root.inTrash ? "Delete Forever" : "Delete") : ""
            toolTipText: root.inTrash ? "Delete Forever" : "Delete"
            enabled: root.idle && root.viewModel.selectedCount > 0
            onClicked: root.viewModel.bulkDelete()
        }
        LmButton {
            objectName: "exitSelectionButton"
            iconName: "close"
            toolTipText: "Exit selection mode"
            onClicked: root.viewModel.exitSelectionMode()
        }
    }
}
