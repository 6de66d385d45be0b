import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Security

// The reset flow's proof of ownership: the user's login password, checked by the flow.
LmDialogFrame {
    id: root
    objectName: "ownerPasswordDialog"
    required property PinResetFlow flow

    title: "Confirm It's You"
    implicitWidth: 380
    closePolicy: T.Popup.NoAutoClose

    onOpened: field.forceActiveFocus()

    function submit() {
        if (field.text.length === 0 || root.flow.busy)
            return
        const password = field.text
        field.clear()
        root.flow.submitPassword(password)
    }

    Text {
        width: parent.width
        text: "Enter the login password of “" + root.flow.userName + "” to choose a new PIN."
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: Theme.textSecondary
    }
    Rectangle {
        width: parent.width
        height: 36
        radius: 8
        color: Theme.inputFill
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.accent : Theme.border
        // A screen reader meets this box, not the field in it, which would read its text out.
        Accessible.role: Accessible.EditableText
        Accessible.name: "Password"
        Accessible.focusable: true
        Accessible.focused: field.activeFocus
        TextInput {
            id: field
            objectName: "passwordField"
            anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
            verticalAlignment: TextInput.AlignVCenter
            echoMode: TextInput.Password
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            enabled: !root.flow.busy
            clip: true
            font.pixelSize: 14
            color: Theme.textPrimary
            selectionColor: Theme.accentTint
            Accessible.ignored: true
            Keys.onReturnPressed: root.submit()
            Keys.onEnterPressed: root.submit()
            Keys.onEscapePressed: root.flow.cancel()
        }
    }
    ErrorLine {
        objectName: "errorLine"
        horizontalAlignment: Text.AlignLeft
        text: root.flow.error
    }
    Item {
        width: parent.width
        height: 32
        BusyDots {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.flow.busy
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            visible: !root.flow.busy
            LmButton {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: root.flow.cancel()
            }
            LmButton {
                objectName: "continueButton"
                text: "Continue"
                tone: LmButton.Primary
                enabled: field.text.length > 0
                onClicked: root.submit()
            }
        }
    }
}
