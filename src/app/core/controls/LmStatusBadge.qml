import QtQuick
import Copyloom.Controls

// A status with a dot: success colours while live, warning colours while paused.
Rectangle {
    id: root
    required property string label
    property bool live: true
    signal clicked()

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 26
    radius: height / 2
    color: live ? Theme.successTint : Theme.warningTint
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            y: (parent.height - height) / 2
            width: 7
            height: 7
            radius: 3.5
            color: root.live ? Theme.success : Theme.warning
        }
        Text {
            y: (parent.height - height) / 2
            text: root.label
            font.pixelSize: 12
            font.weight: Font.Medium
            color: root.live ? Theme.successText : Theme.warningText
            elide: Text.ElideRight
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
