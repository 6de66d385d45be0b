import QtQuick
import Copyloom.Controls

// A small label on a coloured ground; ok makes it the success pill "Active".
Rectangle {
    id: root
    property bool ok: false
    property string label: ok ? "Active" : ""
    property color foreground: ok ? Theme.successText : Theme.textSecondary
    property color background: ok ? Theme.successTint : Theme.subtleFill

    implicitWidth: text.implicitWidth + 14
    implicitHeight: 20
    radius: height / 2
    color: background
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Text {
        id: text
        anchors.centerIn: parent
        text: root.label
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: root.foreground
    }
}
