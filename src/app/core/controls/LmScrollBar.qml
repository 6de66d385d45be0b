import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// A thin scroll bar that widens under the pointer.
T.ScrollBar {
    id: root
    implicitWidth: orientation === Qt.Vertical ? (hovered || pressed ? 10 : 6) + padding * 2 : 0
    implicitHeight: orientation === Qt.Horizontal ? (hovered || pressed ? 10 : 6) + padding * 2 : 0
    padding: 2
    minimumSize: 0.05
    visible: policy !== T.ScrollBar.AlwaysOff && size < 1
    Accessible.role: Accessible.ScrollBar
    Accessible.name: orientation === Qt.Vertical ? "Vertical scroll bar" : "Horizontal scroll bar"

    contentItem: Rectangle {
        radius: Math.min(width, height) / 2
        color: root.pressed ? Theme.textSecondary : Theme.textMuted
        opacity: root.active || root.hovered ? 0.8 : 0.0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
