import QtQuick
import Copyloom.Controls

// Asks before the PIN is reset. When it has closed it emits answered(true) for "Continue",
// answered(false) for "Cancel" or Escape.
LmDialogFrame {
    id: root
    objectName: "pinResetConfirmDialog"
    property bool proceed: false
    signal answered(bool proceed)

    title: "Reset PIN"
    implicitWidth: 380
    onClosed: answered(proceed)

    Text {
        width: parent.width
        text: "Your current PIN will be replaced with a new one you choose."
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: Theme.textSecondary
    }
    Row {
        x: parent.width - width
        spacing: 8
        LmButton {
            objectName: "cancelButton"
            text: "Cancel"
            onClicked: root.close()
        }
        LmButton {
            objectName: "continueButton"
            text: "Continue"
            tone: LmButton.Primary
            onClicked: {
                root.proceed = true
                root.close()
            }
        }
    }
}
