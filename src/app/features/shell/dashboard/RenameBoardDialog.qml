import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// Renames a board: the field starts with the current name selected; Save needs a new name.
LmDialogFrame {
    id: root
    required property DashboardViewModel viewModel
    property string boardId: ""
    property string currentName: ""
    readonly property bool canSave: viewModel.canRename(currentName, nameField.text)
    signal submitted(string boardId, string name)

    title: "Rename Board"
    onOpened: {
        nameField.text = currentName
        nameField.field.selectAll()
        nameField.field.forceActiveFocus()
    }

    function save() {
        if (!canSave)
            return
        const name = nameField.text.trim()
        close()
        submitted(boardId, name)
    }

    BoardNameField {
        id: nameField
        placeholderText: "Board name"
        onAccepted: root.save()
    }
    Row {
        x: parent.width - width
        spacing: 8
        LmButton { objectName: "cancelButton"; text: "Cancel"; onClicked: root.close() }
        LmButton {
            objectName: "saveButton"
            text: "Save"
            tone: LmButton.Primary
            enabled: root.canSave
            onClicked: root.save()
        }
    }
}
