import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// The actions on one clip shown on hover: in Trash restore and delete forever, elsewhere pin,
// trash, copy and share. Actions on a sensitive clip wait for the PIN gate.
Row {
    id: root
    required property DashboardViewModel viewModel
    required property string clipId
    required property bool pinned
    required property bool sensitive
    property bool inTrash: viewModel.view === "trash"
    // Whether a sensitive clip shows unmasked; Reveal/Hide asks to change it.
    property bool revealed: false
    signal revealToggled()
    readonly property bool allowed: viewModel.canActOn(sensitive)
    readonly property string lockedReason: "Needs PIN protection, which is not available yet"

    spacing: 2

    LmButton {
        visible: root.inTrash
        buttonHeight: 26
        iconName: "restore"
        toolTipText: "Restore"
        onClicked: root.viewModel.restore(root.clipId)
    }
    LmButton {
        visible: root.inTrash
        buttonHeight: 26
        iconName: "trash"
        tone: LmButton.Danger
        enabled: root.allowed
        toolTipText: enabled ? "Delete Forever" : root.lockedReason
        onClicked: root.viewModel.permanentlyDelete(root.clipId)
    }
    LmButton {
        objectName: "revealButton"
        visible: root.sensitive && !root.inTrash && root.viewModel.view !== "vault"
        buttonHeight: 26
        iconName: root.revealed ? "eye-off" : "eye"
        toolTipText: root.revealed ? "Hide" : "Reveal"
        onClicked: root.revealToggled()
    }
    LmButton {
        visible: !root.inTrash
        buttonHeight: 26
        iconName: "pin"
        tone: root.pinned ? LmButton.Active : LmButton.Secondary
        toolTipText: root.pinned ? "Unpin clip" : "Pin clip"
        onClicked: root.viewModel.pin(root.clipId)
    }
    LmButton {
        visible: !root.inTrash
        buttonHeight: 26
        iconName: "trash"
        enabled: root.allowed
        toolTipText: enabled ? "Move to Trash" : root.lockedReason
        onClicked: root.viewModel.trash(root.clipId)
    }
    LmButton {
        visible: !root.inTrash
        buttonHeight: 26
        iconName: "copy"
        enabled: root.allowed && root.viewModel.copyAvailable
        toolTipText: enabled ? "Copy" : root.lockedReason
        onClicked: root.viewModel.copy(root.clipId)
    }
    UnavailableButton {
        visible: !root.inTrash
        height: 26
        iconName: "share"
        reason: "Sharing is not available yet"
    }
}
