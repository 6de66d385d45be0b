import QtQuick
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
    TextLineField {
        id: field
        objectName: "boardNameField"
        width: parent.width
        accessibleName: "Board name"
        onAccepted: root.accepted()
    }
}
