pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Dialogs
import Copyloom.Panel

// The board selector, a sheet from the bottom at most half the panel high: view a board, make it
// the one new captures go to, delete it (after asking) or make a new one inline.
T.Popup {
    id: root
    required property PanelViewModel viewModel

    parent: T.Overlay.overlay
    width: parent ? parent.width : 380
    height: Math.min(content.implicitHeight + 24, (parent ? parent.height : 800) / 2)
    y: parent ? parent.height - height : 0
    modal: true
    padding: 12
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onClosed: newBoard.editing = false

    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle {
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Theme.border
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        Accessible.role: Accessible.Dialog
        Accessible.name: "Boards"
        Column {
            id: content
            width: parent.width
            spacing: 2
            Text {
                text: "Boards"
                height: 30
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            BoardSelectorRow {
                width: parent.width
                viewModel: root.viewModel
                boardId: ""
                name: "All Clips"
                onChosen: root.close()
            }
            Repeater {
                model: root.viewModel.boards
                BoardSelectorRow {
                    id: boardRow
                    required property string id
                    width: content.width
                    viewModel: root.viewModel
                    boardId: id
                    onChosen: root.close()
                    onDeleteRequested: {
                        confirm.boardId = boardRow.id
                        confirm.message = "Delete \"" + boardRow.name + "\"? Items in this board will be moved to All Clips."
                        confirm.open()
                    }
                }
            }
            Item {
                id: newBoard
                property bool editing: false
                width: parent.width
                height: 38
                LmButton {
                    visible: !newBoard.editing
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "plus"
                    text: "New Board"
                    onClicked: { newBoard.editing = true; nameField.forceActiveFocus() }
                }
                Rectangle {
                    visible: newBoard.editing
                    anchors.fill: parent
                    radius: 9
                    color: Theme.inputFill
                    border.width: 1
                    border.color: nameField.activeFocus ? Theme.accent : Theme.border
                    TextInput {
                        id: nameField
                        objectName: "newBoardName"
                        anchors { left: parent.left; leftMargin: 10; right: submit.left; verticalCenter: parent.verticalCenter }
                        font.pixelSize: 13
                        color: Theme.textPrimary
                        clip: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Board name"
                        Keys.onEscapePressed: { text = ""; newBoard.editing = false }
                        onAccepted: submit.clicked()
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: nameField.text.length === 0
                            text: "Board name…"
                            font.pixelSize: 13
                            color: Theme.textMuted
                        }
                    }
                    LmButton {
                        id: submit
                        anchors { right: cancel.left; verticalCenter: parent.verticalCenter }
                        buttonHeight: 26
                        iconName: "check"
                        toolTipText: "Create board"
                        onClicked: {
                            if (nameField.text.trim().length > 0) {
                                root.viewModel.createBoard(nameField.text)
                                nameField.text = ""
                                newBoard.editing = false
                            }
                        }
                    }
                    LmButton {
                        id: cancel
                        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                        buttonHeight: 26
                        iconName: "close"
                        toolTipText: "Cancel"
                        onClicked: { nameField.text = ""; newBoard.editing = false }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: confirm
        property string boardId: ""
        title: "Delete Board"
        confirmText: "Delete"
        destructive: true
        onConfirmed: root.viewModel.deleteBoard(boardId)
    }
}
