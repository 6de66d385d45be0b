import QtQuick
import Copyloom.Controls

// The keys of a hotkey in a row, from the stored modifier bits and key.
Row {
    id: root
    property int modifiers: 0
    property string key: ""
    readonly property list<string> keys: Hotkeys.keys(modifiers, key)

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: Hotkeys.spoken(modifiers, key)

    Repeater {
        model: root.keys
        LmKeycap {
            required property string modelData
            label: modelData
        }
    }
}
