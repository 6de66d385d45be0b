pragma ComponentBehavior: Bound

import QtQuick
import Copyloom.Controls

// Three pulsing dots: a check or a save is running.
Row {
    id: root
    property string label: "Checking"
    spacing: 6
    Accessible.role: Accessible.Indicator
    Accessible.name: label

    Repeater {
        model: 3
        Rectangle {
            id: dot
            required property int index
            width: 8
            height: 8
            radius: 4
            color: Theme.accent
            SequentialAnimation on opacity {
                running: root.visible
                loops: Animation.Infinite
                PauseAnimation { duration: dot.index * 160 }
                NumberAnimation { from: 0.3; to: 1; duration: 320 }
                NumberAnimation { to: 0.3; duration: 320 }
                PauseAnimation { duration: (2 - dot.index) * 160 }
            }
        }
    }
}
