import QtQuick
import Copyloom.Controls

// The floating message at the bottom of a window: show(text, ms) replaces what is shown.
Item {
    id: root
    property string text: ""
    function show(message: string, ms: int) {
        text = message
        hideTimer.interval = ms
        hideTimer.restart()
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 24
    width: bubble.width
    height: bubble.height
    visible: opacity > 0
    opacity: hideTimer.running ? 1 : 0
    z: 100
    Behavior on opacity { NumberAnimation { duration: 180 } }
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Timer { id: hideTimer }

    Rectangle {
        id: bubble
        width: Math.min(label.implicitWidth + 32, 480)
        height: label.implicitHeight + 20
        radius: 10
        color: Theme.dark ? Theme.inputFill : Theme.textPrimary
        border.color: Theme.dark ? Theme.strongBorder : "transparent"
        Text {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 448)
            text: root.text
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.dark ? Theme.textPrimary : Theme.textOnAccent
        }
    }
}
