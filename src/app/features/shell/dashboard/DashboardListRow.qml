import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// One clip as a row: kind tile, kind label, title (masked while sensitive), body, source, and
// the age (the expiry in Trash); actions on hover.
ClipDelegate {
    id: row

    implicitHeight: Math.max(64, content.implicitHeight + 20)
    radius: 12
    color: hover.hovered ? Theme.cardHover : Theme.surface
    border.width: highlighted ? 1.5 : 1
    border.color: highlighted ? Theme.accent : hover.hovered ? Theme.cardHoverBorder : Theme.border
    Accessible.role: Accessible.ListItem
    Accessible.name: kindLabel + ": " + shownTitle

    HoverHandler { id: hover }

    // The kind's tile, or in selection mode the check box.
    Rectangle {
        id: tile
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        width: 32
        height: 32
        radius: 8
        color: row.tileFill
        visible: !row.viewModel.selectionMode
        LmIcon {
            anchors.centerIn: parent
            name: row.kindIcon
            color: row.accent
            size: 16
        }
    }
    SelectionCheck {
        anchors.centerIn: tile
        visible: row.viewModel.selectionMode
        checked: row.checked
        clipTitle: row.shownTitle
        onToggled: row.viewModel.toggleSelection(row.clipId)
    }

    Column {
        id: content
        anchors { left: tile.right; leftMargin: 12; right: trailing.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            text: row.kindLabel.toUpperCase() + (row.isPinned ? "  ·  PINNED" : "")
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
            color: row.accent
        }
        Text {
            width: parent.width
            text: row.shownTitle
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 14 * row.fontScale
            color: Theme.textPrimary
        }
        Text {
            width: parent.width
            visible: !row.masked && text.length > 0
            text: row.body ?? ""
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12.5 * row.fontScale
            color: Theme.textSecondary
        }
        Text {
            width: parent.width
            visible: row.sourceLine.length > 0
            text: row.sourceLine
            elide: Text.ElideRight
            font.pixelSize: 11
            color: Theme.textMuted
        }
    }

    Item {
        id: trailing
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        readonly property bool showActions: hover.hovered && !row.viewModel.selectionMode
        width: showActions ? actions.width : age.implicitWidth
        height: 26
        Text {
            id: age
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            visible: !trailing.showActions
            text: row.inTrash ? row.expiryLabel : row.age
            font.pixelSize: 11
            font.weight: row.inTrash && row.expiryUrgent ? Font.Bold : Font.Normal
            color: row.inTrash && row.expiryUrgent ? Theme.dangerText : Theme.textMuted
        }
        ClipActions {
            id: actions
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            visible: trailing.showActions
            viewModel: row.viewModel
            clipId: row.clipId
            pinned: row.isPinned
            sensitive: row.sensitive
            revealed: row.revealed
            onRevealToggled: row.revealToggled()
        }
    }
}
