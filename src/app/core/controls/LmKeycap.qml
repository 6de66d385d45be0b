import QtQuick
import Copyloom.Controls

// One key label, as printed on a key.
Rectangle {
    id: root
    required property string label
    property int fontSize: 11

    implicitWidth: Math.max(implicitHeight, text.implicitWidth + 10)
    implicitHeight: fontSize + 10
    radius: 5
    color: Theme.surface
    border.width: 1
    border.color: Theme.strongBorder
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Text {
        id: text
        anchors.centerIn: parent
        text: root.label
        font.pixelSize: root.fontSize
        font.weight: Font.Medium
        color: Theme.textSecondary
    }
}
