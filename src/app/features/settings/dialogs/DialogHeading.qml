import QtQuick
import Copyloom.Controls

// A dialog's centred heading: an icon on a tinted tile, the title and a line of help.
Column {
    id: root
    property string iconName: ""
    property string title: ""
    property string text: ""
    property color tint: Theme.accent

    spacing: 6

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 48
        height: 48
        radius: 14
        color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, Theme.dark ? 0.18 : 0.12)
        LmIcon {
            anchors.centerIn: parent
            name: root.iconName
            color: root.tint
            size: 22
        }
    }
    Item { width: 1; height: 4 }
    Text {
        objectName: "dialogTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        wrapMode: Text.Wrap
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        width: parent.width
        visible: root.text.length > 0
        horizontalAlignment: Text.AlignHCenter
        text: root.text
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.textSecondary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
