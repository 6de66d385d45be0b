import QtQuick
import Copyloom.Controls

// Asks before an action: a title, a message and two buttons; the confirming one may be dangerous.
LmDialogFrame {
    id: root
    property string message: ""
    property string confirmText: "OK"
    property string cancelText: "Cancel"
    property bool destructive: false
    signal confirmed()
    signal cancelled()

    Text {
        width: parent.width
        text: root.message
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: Theme.textSecondary
    }
    Row {
        x: parent.width - width
        spacing: 8
        LmButton {
            objectName: "cancelButton"
            text: root.cancelText
            onClicked: { root.close(); root.cancelled() }
        }
        LmButton {
            objectName: "confirmButton"
            text: root.confirmText
            tone: root.destructive ? LmButton.Danger : LmButton.Primary
            onClicked: { root.close(); root.confirmed() }
        }
    }
}
