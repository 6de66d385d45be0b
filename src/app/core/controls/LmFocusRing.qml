import QtQuick
import Copyloom.Controls

// The ring around the control that has the keyboard focus; put it inside the control.
Rectangle {
    id: root
    property Item target: parent
    property real cornerRadius: 8
    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: target !== null && target.activeFocus
    z: 10
}
