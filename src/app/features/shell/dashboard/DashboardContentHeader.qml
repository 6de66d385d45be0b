import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// The title of what is shown, its subtitle and the actions on it (date, select, grid or list).
Item {
    id: root
    required property DashboardViewModel viewModel
    readonly property bool stacked: width < 640
    readonly property bool vault: viewModel.view === "vault"
    // full, short or iconOnly, from the width the strip has.
    readonly property string density: {
        const w = stacked ? width : width / 2
        if (w >= (vault ? 420 : 360)) return "full"
        if (w >= 270) return "short"
        return "iconOnly"
    }
    readonly property var chips: [
        { label: "All", filter: "all" }, { label: "API Keys", filter: "apiKeys" }, { label: "Payment", filter: "payment" },
        { label: "Password", filter: "password" }, { label: "Locked", filter: "vaulted" }
    ]

    signal dateRequested()

    implicitHeight: stacked ? titleBlock.height + 10 + strip.height : Math.max(titleBlock.height, strip.height)

    Column {
        id: titleBlock
        width: root.stacked ? root.width : root.width - strip.width - 16
        spacing: 4
        Row {
            spacing: 8
            width: parent.width
            LmIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.viewModel.viewedBoardId !== ""
                name: "folder"
                color: Theme.textSecondary
                size: 20
            }
            Text {
                objectName: "pageTitle"
                width: parent.width - 28
                text: root.viewModel.title
                elide: Text.ElideRight
                font.pixelSize: 24 * Theme.fontScale
                font.weight: Font.Bold
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Row {
            id: subtitleRow
            spacing: 6
            readonly property string kind: root.viewModel.subtitleKind
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: subtitleRow.kind === "paused" || subtitleRow.kind === "active"
                width: 7; height: 7; radius: 3.5
                color: subtitleRow.kind === "paused" ? Theme.warning : Theme.success
            }
            Text {
                objectName: "pageSubtitle"
                text: root.viewModel.subtitle
                textFormat: Text.StyledText
                font.pixelSize: 13
                font.underline: subtitleRow.kind === "makeActive" && linkHover.hovered
                color: subtitleRow.kind === "makeActive" ? Theme.accentText : Theme.textSecondary
                Accessible.role: subtitleRow.kind === "makeActive" ? Accessible.Link : Accessible.StaticText
                Accessible.name: root.viewModel.subtitle.replace(/<[^>]*>/g, "")
                Accessible.onPressAction: if (subtitleRow.kind === "makeActive") root.viewModel.makeActive(root.viewModel.viewedBoardId)
                HoverHandler { id: linkHover; enabled: subtitleRow.kind === "makeActive"; cursorShape: Qt.PointingHandCursor }
                TapHandler {
                    enabled: subtitleRow.kind === "makeActive"
                    onTapped: root.viewModel.makeActive(root.viewModel.viewedBoardId)
                }
            }
        }
    }

    Row {
        id: strip
        x: root.stacked ? 0 : root.width - width
        y: root.stacked ? titleBlock.height + 10 : 0
        spacing: 6
        visible: root.viewModel.view !== "settings"

        Repeater {
            model: root.vault ? root.chips : []
            LmButton {
                required property var modelData
                text: modelData.label
                tone: root.viewModel.hiddenFilter === modelData.filter ? LmButton.Active : LmButton.Secondary
                onClicked: root.viewModel.setHiddenFilter(modelData.filter)
            }
        }
        LmButton {
            objectName: "dateButton"
            visible: !root.vault
            iconName: "calendar"
            tone: root.viewModel.hasDateRange ? LmButton.Active : LmButton.Secondary
            text: root.density === "iconOnly" ? "" : root.density === "short" ? "Date" : root.viewModel.dateLabel
            toolTipText: root.viewModel.hasDateRange ? "Clear date filter: " + root.viewModel.dateLabel : "Filter by date"
            trailing: root.viewModel.hasDateRange && root.density !== "iconOnly" ? clearMark : null
            onClicked: root.viewModel.hasDateRange ? root.viewModel.clearDateRange() : root.dateRequested()
            Component {
                id: clearMark
                LmIcon { name: "close"; color: Theme.accentText; size: 12 }
            }
        }
        LmButton {
            objectName: "selectButton"
            visible: !root.vault
            iconName: "select"
            tone: root.viewModel.selectionMode ? LmButton.Active : LmButton.Secondary
            text: root.density === "iconOnly" ? "" : "Select"
            toolTipText: root.viewModel.selectionMode ? "Exit selection mode" : "Select clips"
            onClicked: root.viewModel.toggleSelectionMode()
        }
        LmButton {
            objectName: "layoutToggle"
            iconName: root.viewModel.gridMode ? "list" : "grid"
            text: root.density === "iconOnly" ? "" : root.viewModel.gridMode ? "List" : "Grid"
            toolTipText: root.viewModel.gridMode ? "Switch to list view" : "Switch to grid view"
            onClicked: root.viewModel.gridMode = !root.viewModel.gridMode
        }
    }
}
