import QtQuick
import Copyloom.Controls

// Asks for the name of a new board; Create (or Enter) hands over the trimmed name.
LmDialogFrame {
    id: root
    signal submitted(string name)
    readonly property bool canCreate: nameField.text.trim().length > 0

    title: "New Board"
    onOpened: { nameField.text = ""; nameField.field.forceActiveFocus() }

    function create() {
        if (!canCreate)
            return
        const name = nameField.text.trim()
        close()
        submitted(name)
    }

    BoardNameField {
        id: nameField
        placeholderText: "e.g. Design Inspiration"
        onAccepted: root.create()
    }
    Row {
        x: parent.width - width
        spacing: 8
        LmButton { objectName: "cancelButton"; text: "Cancel"; onClicked: root.close() }
        LmButton {
            objectName: "createButton"
            text: "Create"
            tone: LmButton.Primary
            enabled: root.canCreate
            onClicked: root.create()
        }
    }
}
