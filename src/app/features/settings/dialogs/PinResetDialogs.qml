import QtQuick
import Copyloom.Security

// "Forgot PIN?": confirm, prove the account's ownership with the login password, choose a new PIN
// (not dismissible). start() runs it once; finished tells whether a new PIN was saved.
Item {
    id: root
    signal finished(bool newPinSaved)

    function start() { flow.start() }

    PinResetFlow {
        id: flow
        onStepNameChanged: {
            confirm.close()
            password.close()
            if (stepName === "confirm")
                confirm.open()
            else if (stepName === "ownerPassword")
                password.open()
            else if (stepName === "newPin")
                newPin.open()
        }
        onFinished: saved => root.finished(saved)
    }
    PinResetConfirmDialog {
        id: confirm
        parent: root
        onAnswered: proceed => flow.confirm(proceed)
    }
    OwnerPasswordDialog {
        id: password
        parent: root
        flow: flow
    }
    PinSetupDialog {
        id: newPin
        parent: root
        cancellable: false
        onSaved: flow.pinSaved()
    }
}
