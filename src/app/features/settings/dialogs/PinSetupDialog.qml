pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Security

// Sets or changes the PIN: verify the current one (when a PIN exists), enter the new one, confirm
// it; the fourth digit submits each step. When it has closed it emits exactly one of saved(),
// forgotPin() and cancelled().
LmDialogFrame {
    id: root
    objectName: "pinSetupDialog"
    property alias hasPin: vm.hasPin
    // Offer "Forgot PIN?" on the first step (the caller runs the reset flow on forgotPin).
    property bool canResetPin: false
    // Offer "Cancel", Escape and a click outside; the reset flow's new PIN cannot be dismissed.
    property bool cancellable: true
    property string outcome: "cancelled"
    readonly property bool offersForgotPin: canResetPin && vm.step === 0

    signal saved()
    signal forgotPin()
    signal cancelled()

    accessibleName: vm.title
    implicitWidth: 340
    closePolicy: cancellable ? T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside : T.Popup.NoAutoClose

    onOpened: boxes.focusField()
    onClosed: {
        if (outcome === "saved")
            saved()
        else if (outcome === "forgotPin")
            forgotPin()
        else
            cancelled()
    }

    PinSetupModel {
        id: vm
        onSaved: {
            root.outcome = "saved"
            root.close()
        }
        onStepChanged: boxes.focusField()
        onErrorChanged: if (error.length > 0) boxes.focusField()
    }

    Row {
        objectName: "stepDots"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: "Step " + (vm.stepIndex + 1) + " of " + vm.stepCount
        Repeater {
            model: vm.stepCount
            Rectangle {
                required property int index
                width: index === vm.stepIndex ? 20 : 8
                height: 8
                radius: 4
                color: index <= vm.stepIndex ? Theme.accent : Theme.border
                Behavior on width { NumberAnimation { duration: 160 } }
            }
        }
    }
    DialogHeading {
        width: parent.width
        iconName: "key"
        title: vm.title
        text: vm.hint
    }
    PinBoxRow {
        id: boxes
        width: parent.width
        entry: vm.entry
        onEdited: text => vm.edit(text)
    }
    ErrorLine {
        objectName: "errorLine"
        text: vm.error
    }
    Item {
        width: parent.width
        height: 32
        visible: vm.busy || root.offersForgotPin || root.cancellable
        BusyDots {
            anchors.centerIn: parent
            visible: vm.busy
            label: vm.step === 2 ? "Saving" : "Checking"
        }
        LmButton {
            id: forgot
            objectName: "forgotPinButton"
            anchors.left: parent.left
            visible: root.offersForgotPin && !vm.busy
            text: "Forgot PIN?"
            onClicked: {
                root.outcome = "forgotPin"
                root.close()
            }
        }
        LmButton {
            id: cancel
            objectName: "cancelButton"
            anchors.right: parent.right
            visible: root.cancellable && !vm.busy
            text: "Cancel"
            onClicked: root.close()
        }
    }
}
