import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// Told once when the desktop shows no tray: how to reach Copyloom without its icon.
Rectangle {
    id: root
    required property DashboardViewModel viewModel

    implicitHeight: Math.max(48, message.implicitHeight + 20)
    radius: 10
    color: Theme.accentTint
    border.color: Theme.accentTintBorder
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.text

    LmIcon {
        id: icon
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        name: "info"
        color: Theme.accentText
    }
    Text {
        id: message
        anchors { left: icon.right; leftMargin: 10; right: dismiss.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        text: "Your desktop shows no tray icons. Copyloom keeps saving what you copy when this window is closed: "
              + "run \"copyloom\" to open it again, or \"copyloom panel\" for the quick panel."
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.textPrimary
    }
    LmButton {
        id: dismiss
        objectName: "dismissTrayNotice"
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        text: "Got it"
        onClicked: root.viewModel.dismissTrayNotice()
    }
}
