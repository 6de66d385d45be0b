import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// Shown while capture is paused.
Rectangle {
    id: root
    required property DashboardViewModel viewModel

    implicitHeight: 48
    radius: 10
    color: Theme.warningTint
    border.color: Qt.rgba(Theme.warning.r, Theme.warning.g, Theme.warning.b, 0.45)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message.text

    LmIcon {
        id: icon
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        name: "pause"
        color: Theme.warningText
    }
    Text {
        id: message
        anchors { left: icon.right; leftMargin: 10; right: resume.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        text: "Copyloom is paused. Nothing you copy is saved until you resume."
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 13
        color: Theme.warningText
    }
    LmButton {
        id: resume
        anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
        text: "Resume"
        tone: LmButton.Paused
        enabled: root.viewModel.captureToggleAvailable
        onClicked: root.viewModel.toggleCapture()
    }
}
