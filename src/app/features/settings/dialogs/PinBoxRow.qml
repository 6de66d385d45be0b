pragma ComponentBehavior: Bound

import QtQuick
import Copyloom.Controls
import Copyloom.Security

// Four PIN boxes over an invisible field that takes the digits. The first N boxes (N = digits
// typed) show a dot. A screen reader meets the row, which tells how many digits are typed; the
// field itself stays hidden from it, since it would read out its text, digits included.
Item {
    id: root
    required property PinEntry entry
    // Every edit of the field, for the dialog's model to judge.
    signal edited(string text)

    readonly property real boxWidth: (width - 24) / 4

    implicitWidth: 292
    implicitHeight: boxWidth * 1.21

    Accessible.role: Accessible.EditableText
    Accessible.name: "PIN"
    Accessible.description: entry.accessibleDescription
    Accessible.focusable: true
    Accessible.focused: field.activeFocus

    function focusField() { field.forceActiveFocus() }

    Row {
        spacing: 8
        Repeater {
            model: 4
            Rectangle {
                required property int index
                readonly property bool filled: index < root.entry.digitCount
                width: root.boxWidth
                height: root.height
                radius: 12
                color: filled ? Theme.accentTint : Theme.inputFill
                border.width: field.activeFocus && index === root.entry.digitCount ? 2 : 1
                border.color: filled || (field.activeFocus && index === root.entry.digitCount) ? Theme.accent : Theme.border
                Rectangle {
                    anchors.centerIn: parent
                    visible: parent.filled
                    width: 14
                    height: 14
                    radius: 7
                    color: Theme.accent
                }
            }
        }
    }

    TapHandler { onTapped: root.focusField() }

    TextInput {
        id: field
        objectName: "pinField"
        anchors.fill: parent
        opacity: 0
        focus: true
        cursorVisible: false
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        maximumLength: 4
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
        Accessible.ignored: true
        onTextEdited: {
            root.edited(text)
            if (text !== root.entry.text)
                text = root.entry.text
        }
        Connections {
            target: root.entry
            function onTextChanged() {
                if (field.text !== root.entry.text)
                    field.text = root.entry.text
            }
        }
    }
}
