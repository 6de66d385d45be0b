import QtQuick
import Copyloom.Controls
import Copyloom.Panel

// Shown when this session lets nothing type into other applications (a Wayland session): the
// chosen clip is on the clipboard instead, for the user to paste.
Rectangle {
    id: root
    required property QuickSearchViewModel viewModel

    visible: viewModel.permissionDialogShown
    width: 440
    height: content.implicitHeight + 40
    radius: 18
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    Accessible.role: Accessible.Dialog
    Accessible.name: "Permissions Required"
    onVisibleChanged: if (visible) dismiss.forceActiveFocus()

    Column {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
        spacing: 12
        Text { text: "Permissions Required"; font.pixelSize: 17; font.weight: Font.DemiBold; color: Theme.textPrimary }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Quick Paste needs an X11 session to paste clips into other apps:"
            font.pixelSize: 13
            color: Theme.textSecondary
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "<b>X11 session</b> — Required to send the paste keystroke (Ctrl+V)"
            textFormat: Text.StyledText
            font.pixelSize: 13
            color: Theme.textPrimary
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: root.viewModel.clipOnClipboard ? "The clip is on the clipboard: press Ctrl+V to paste it yourself."
                                                 : "The clip could not be put on the clipboard."
            font.pixelSize: 13
            color: Theme.textSecondary
        }
        LmButton {
            id: dismiss
            anchors.right: parent.right
            text: "Dismiss"
            tone: LmButton.Primary
            onClicked: root.viewModel.dismiss()
            Keys.onEscapePressed: root.viewModel.dismiss()
        }
    }
}
