import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// A one-line field of the palette with its own accessible name.
T.TextField {
    id: field
    property string accessibleName: ""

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
    Accessible.name: accessibleName
    background: Rectangle {
        radius: 9
        color: Theme.inputFill
        border.width: field.activeFocus ? 1.5 : 1
        border.color: field.activeFocus ? Theme.accent : Theme.border
    }
}
