import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// A modal dialog on the scrim: a card with a title and the dialog's content. Escape closes it.
T.Popup {
    id: root
    property string title: ""
    // What a screen reader calls the dialog; dialogs that draw their own heading set it.
    property string accessibleName: title
    default property alias content: body.data

    anchors.centerIn: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape
    padding: 24
    implicitWidth: 420
    implicitHeight: column.implicitHeight + topPadding + bottomPadding

    T.Overlay.modal: Rectangle { color: Theme.scrim }

    background: Rectangle {
        radius: 14
        color: Theme.surface
        border.color: Theme.border
    }

    Column {
        id: column
        width: parent.width
        spacing: 16
        Accessible.role: Accessible.Dialog
        Accessible.name: root.accessibleName
        Text {
            width: parent.width
            visible: root.title.length > 0
            text: root.title
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            wrapMode: Text.Wrap
        }
        Column {
            id: body
            width: parent.width
            spacing: 12
        }
    }
}
