import QtQuick
import Copyloom.Controls
import Copyloom.Security

// Asks for the PIN; the fourth digit checks it. When it has closed it emits exactly one of
// authenticated(), forgotPin() and cancelled().
LmDialogFrame {
    id: root
    objectName: "authDialog"
    // Offer "Forgot PIN?" (the caller runs the reset flow on forgotPin).
    property bool canResetPin: true
    property string outcome: "cancelled"

    signal authenticated()
    signal forgotPin()
    signal cancelled()

    accessibleName: "Authentication Required"
    implicitWidth: 340

    onOpened: {
        vm.opened()
        boxes.focusField()
    }
    onClosed: {
        if (outcome === "authenticated")
            authenticated()
        else if (outcome === "forgotPin")
            forgotPin()
        else
            cancelled()
    }

    AuthDialogModel {
        id: vm
        onSucceeded: {
            root.outcome = "authenticated"
            root.close()
        }
        onForgotPinChosen: {
            root.outcome = "forgotPin"
            root.close()
        }
        onErrorChanged: if (error.length > 0) boxes.focusField()
    }

    DialogHeading {
        width: parent.width
        iconName: "lock"
        title: "Authentication Required"
        text: "Enter your PIN to view sensitive content"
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
        BusyDots {
            anchors.centerIn: parent
            visible: vm.busy
        }
        LmButton {
            objectName: "forgotPinButton"
            anchors.left: parent.left
            visible: root.canResetPin && !vm.busy
            text: "Forgot PIN?"
            onClicked: vm.forgotPin()
        }
        LmButton {
            objectName: "cancelButton"
            anchors.right: parent.right
            visible: !vm.busy
            text: "Cancel"
            onClicked: root.close()
        }
    }
}
