import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// The "NAME" label and field of the board dialogs.
Column {
    id: root
    property alias text: field.text
    property alias placeholderText: field.placeholderText
    property alias field: field
    signal accepted()

    width: parent ? parent.width : 300
    spacing: 6
    Text {
        text: "NAME"
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.8
        color: Theme.textMuted
    }
    T.TextField {
        id: field
        objectName: "boardNameField"
        width: parent.width
        height: 38
        leftPadding: 12
        rightPadding: 12
        color: Theme.textPrimary
        placeholderTextColor: Theme.textMuted
        selectionColor: Theme.accentTint
        selectedTextColor: Theme.textPrimary
        font.pixelSize: 14
        verticalAlignment: TextInput.AlignVCenter
        Accessible.role: Accessible.EditableText
        Accessible.name: "Board name"
        onAccepted: root.accepted()
        background: Rectangle {
            radius: 9
            color: Theme.inputFill
            border.width: field.activeFocus ? 1.5 : 1
            border.color: field.activeFocus ? Theme.accent : Theme.border
        }
    }
}
