import QtQuick
import Copyloom.Controls
import Copyloom.Panel

// One row of the board selector: the dot and name, a check on the viewed board, the cloud mark on
// the active one (else "Make active" on hover), and delete for real boards.
Rectangle {
    id: root
    required property PanelViewModel viewModel
    required property string boardId
    required property string name
    signal chosen()
    signal deleteRequested()

    readonly property bool viewed: viewModel.viewedBoardId === boardId
    readonly property bool isActive: viewModel.activeBoardId === boardId

    height: 38
    radius: 9
    color: hover.hovered ? Theme.cardHover : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: name + (isActive ? ", active" : "")
    Accessible.onPressAction: { viewModel.viewBoard(boardId); chosen() }
    HoverHandler { id: hover }
    TapHandler { onTapped: { root.viewModel.viewBoard(root.boardId); root.chosen() } }

    Rectangle {
        id: dot
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        width: 8; height: 8; radius: 4
        color: root.viewed ? Theme.accent : "transparent"
        border.width: 1.5
        border.color: root.viewed ? Theme.accent : Theme.textMuted
    }
    Text {
        anchors { left: dot.right; leftMargin: 10; right: trailing.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        text: root.name
        elide: Text.ElideRight
        font.pixelSize: 13
        font.weight: root.viewed ? Font.DemiBold : Font.Normal
        color: Theme.textPrimary
    }
    Row {
        id: trailing
        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        spacing: 4
        LmIcon { visible: root.viewed; anchors.verticalCenter: parent.verticalCenter; name: "check"; size: 14; color: Theme.accent }
        LmIcon { visible: root.isActive; anchors.verticalCenter: parent.verticalCenter; name: "restore"; size: 14; color: Theme.success }
        // Seen on hover only, but always there for the keyboard and screen readers.
        LmButton {
            visible: !root.isActive
            opacity: hover.hovered || activeFocus ? 1 : 0
            buttonHeight: 24
            text: "Make active"
            Accessible.name: "Make " + root.name + " active"
            onClicked: root.viewModel.makeActive(root.boardId)
        }
        LmButton {
            visible: root.boardId.length > 0
            buttonHeight: 24
            iconName: "trash"
            tone: LmButton.Danger
            toolTipText: "Delete board"
            Accessible.name: "Delete " + root.name
            onClicked: root.deleteRequested()
        }
    }
}
