import QtQuick
import Copyloom.Controls

// Locked clips need a PIN first: offers the way to the settings.
LmDialogFrame {
    id: root
    objectName: "pinRequiredDialog"
    signal goToSettings()

    title: "PIN Required"
    implicitWidth: 380

    Text {
        width: parent.width
        text: "Set up a PIN in Settings → Security to protect your locked clips."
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
            objectName: "goToSettingsButton"
            text: "Go to Settings"
            tone: LmButton.Primary
            onClicked: {
                root.close()
                root.goToSettings()
            }
        }
    }
}
