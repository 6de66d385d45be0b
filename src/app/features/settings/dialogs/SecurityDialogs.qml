pragma ComponentBehavior: Bound

import QtQuick
import Copyloom.Security

// Shows what a screen's PIN gate asks for: the authentication dialog for each question, the
// "PIN Required" dialog, and the PIN reset flow. Place one beside the gate:
//   SecurityGate { id: gate }
//   SecurityDialogs { gate: gate; onSettingsRequested: ... }
Item {
    id: root
    required property SecurityGate gate
    // "Go to Settings" in the "PIN Required" dialog.
    signal settingsRequested()

    // Each dialog opens as it is made and goes when it has closed.
    // Runs the PIN reset flow (also for callers outside the gate, such as the settings).
    function startPinReset() {
        resetComponent.createObject(root)
    }
    // The "PIN Required" dialog, for screens whose view model runs the gate itself.
    function showPinRequired() {
        pinRequiredComponent.createObject(root)
    }

    Connections {
        target: root.gate
        function onPinRequested(requestId) {
            authComponent.createObject(root, { requestId: requestId })
        }
        function onPinRequired() {
            root.showPinRequired()
        }
        function onPinResetRequested() {
            root.startPinReset()
        }
    }

    Component {
        id: authComponent
        AuthDialog {
            required property int requestId
            onAuthenticated: root.gate.answerAuthenticated(requestId)
            onForgotPin: root.gate.answerForgotPin(requestId)
            onCancelled: root.gate.answerCancelled(requestId)
            onClosed: destroy()
            Component.onCompleted: open()
        }
    }
    Component {
        id: pinRequiredComponent
        PinRequiredDialog {
            onGoToSettings: root.settingsRequested()
            onClosed: destroy()
            Component.onCompleted: open()
        }
    }
    Component {
        id: resetComponent
        PinResetDialogs {
            onFinished: {
                root.gate.pinResetEnded()
                destroy()
            }
            Component.onCompleted: start()
        }
    }
}
