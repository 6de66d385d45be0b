pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Dialogs
import Copyloom.Security
import Copyloom.Settings

// The dashboard's root view: the newest clips, live; the locked clips behind the PIN; the settings.
Rectangle {
    id: root
    objectName: "copyloomApp"
    // The clip list model the host hands over.
    required property var clips
    // The locked and sensitive clips, shown once the PIN has opened them.
    property var lockedClips: null
    // "all", "vault" (opened through the gate) or "settings"; leaving the vault locks it again.
    property string page: "all"

    color: Theme.pageBackground

    SecurityGate {
        id: gate
        onVaultUnlocked: root.page = "vault"
    }
    SecurityDialogs {
        gate: gate
        onSettingsRequested: root.page = "settings"
    }

    Text {
        id: title
        anchors { left: parent.left; top: parent.top; margins: 24 }
        text: root.page === "vault" ? "Locked Clips" : "Copyloom"
        font.pixelSize: 24
        font.weight: Font.DemiBold
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Row {
        anchors { right: parent.right; verticalCenter: title.verticalCenter; rightMargin: 24 }
        spacing: 8
        LmButton {
            iconName: "clipboard"
            text: "All Clips"
            tone: root.page === "all" ? LmButton.Active : LmButton.Secondary
            onClicked: root.page = "all"
        }
        LmButton {
            iconName: "lock"
            text: "Locked Clips"
            tone: root.page === "vault" ? LmButton.Active : LmButton.Secondary
            onClicked: gate.openVault()
        }
        LmButton {
            iconName: "settings"
            text: "Settings"
            tone: root.page === "settings" ? LmButton.Active : LmButton.Secondary
            onClicked: root.page = "settings"
        }
    }

    Text {
        anchors.centerIn: parent
        visible: root.page !== "settings" && clipList.count === 0
        text: root.page === "vault" ? "No locked clips" : "Copy something and it shows up here."
        font.pixelSize: 15
        color: Theme.textSecondary
    }

    ListView {
        id: clipList
        objectName: "recentClipList"
        visible: root.page !== "settings"
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: parent.bottom; margins: 24 }
        clip: true
        spacing: 8
        model: root.page === "vault" ? root.lockedClips : root.clips
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: root.page === "vault" ? "Locked clips" : "Clips"
        T.ScrollBar.vertical: LmScrollBar {}

        delegate: ClipRow {
            id: clipRow
            width: ListView.view.width
            revealed: root.page === "vault" || gate.revealedIds.indexOf(clipRow.model.id) >= 0
            revealable: root.page !== "vault"
            onRevealToggled: gate.toggleReveal(clipRow.model.id)
        }
    }

    SettingsPage {
        visible: root.page === "settings"
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: parent.bottom; topMargin: 8 }
    }
}
