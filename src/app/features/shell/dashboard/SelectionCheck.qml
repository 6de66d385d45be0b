import QtQuick
import Copyloom.Controls

// The check box of a clip in selection mode.
Rectangle {
    id: root
    property bool checked: false
    // The clip's title, for the accessible name.
    property string clipTitle
    signal toggled()

    objectName: "selectionCheck"
    width: 20
    height: 20
    radius: 6
    color: checked ? Theme.accent : Theme.surface
    border.width: checked ? 0 : 1.5
    border.color: Theme.strongBorder
    Accessible.role: Accessible.CheckBox
    Accessible.name: "Select " + clipTitle
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onToggleAction: root.toggled()
    LmIcon { anchors.centerIn: parent; visible: root.checked; name: "check"; color: "white"; size: 12 }
}
