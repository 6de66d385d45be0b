pragma ComponentBehavior: Bound

import QtQuick
import Copyloom.Dialogs
import Copyloom.Security

// SECURITY: set or change the PIN, and remove it.
Column {
    id: root
    spacing: 8

    SecuritySettingsModel { id: security }

    SettingsSectionLabel { text: "Security" }

    SettingsButton {
        objectName: "pinButton"
        width: parent.width
        iconName: "key"
        text: security.pinRowTitle
        subtitle: security.pinRowSubtitle
        enabled: security.ready
        onClicked: setupComponent.createObject(root, { hasPin: security.pinSet, canResetPin: security.pinSet })
    }
    SettingsButton {
        objectName: "removePinButton"
        width: parent.width
        visible: security.pinSet
        iconName: "unlock"
        text: "Remove PIN"
        subtitle: "Locked clips will no longer need a PIN"
        danger: true
        enabled: security.ready
        onClicked: removeComponent.createObject(root)
    }

    Component {
        id: setupComponent
        PinSetupDialog {
            onForgotPin: resetComponent.createObject(root)
            onClosed: destroy()
            Component.onCompleted: open()
        }
    }
    Component {
        id: removeComponent
        AuthDialog {
            onAuthenticated: security.removePin()
            onForgotPin: resetComponent.createObject(root)
            onClosed: destroy()
            Component.onCompleted: open()
        }
    }
    Component {
        id: resetComponent
        PinResetDialogs {
            onFinished: destroy()
            Component.onCompleted: start()
        }
    }
}
