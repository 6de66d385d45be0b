import QtQuick
import Copyloom.Controls

// A card's drag handle and actions.
Row {
    id: root
    required property var card

    spacing: 2
    Rectangle {
        objectName: "dragHandle"
        anchors.verticalCenter: parent.verticalCenter
        width: 24; height: 24; radius: 6
        color: drag.containsMouse ? Theme.glassFillHover : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: "Drag out"
        LmIcon { anchors.centerIn: parent; name: "more"; size: 13; color: Theme.glassTextMuted; rotation: 90 }
        MouseArea {
            id: drag
            property point origin
            property bool started: false
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            onPressed: (mouse) => { origin = Qt.point(mouse.x, mouse.y); started = false }
            onPositionChanged: (mouse) => {
                if (pressed && !started && Math.abs(mouse.x - origin.x) + Math.abs(mouse.y - origin.y) > 6) {
                    started = true
                    root.card.viewModel.dragOut(root.card.clipId)
                }
            }
        }
        LmToolTip { visible: drag.containsMouse && !drag.pressed; text: "Drag out" }
    }
    LmButton {
        visible: root.card.model.sensitive
        buttonHeight: 26
        iconName: root.card.revealed ? "eye-off" : "eye"
        toolTipText: root.card.revealed ? "Hide" : "Reveal"
        onClicked: root.card.viewModel.toggleReveal(root.card.clipId)
    }
    LmButton {
        buttonHeight: 26
        iconName: "pin"
        tone: root.card.model.isPinned ? LmButton.Active : LmButton.Secondary
        toolTipText: root.card.model.isPinned ? "Unpin" : "Pin"
        onClicked: root.card.viewModel.pin(root.card.clipId)
    }
    LmButton {
        buttonHeight: 26
        iconName: "trash"
        toolTipText: "Delete"
        onClicked: root.card.viewModel.trash(root.card.clipId)
    }
    LmButton {
        objectName: "copyButton"
        buttonHeight: 26
        iconName: root.card.justCopied ? "check" : "copy"
        tone: root.card.justCopied ? LmButton.Active : LmButton.Secondary
        toolTipText: "Copy"
        onClicked: root.card.viewModel.copy(root.card.clipId)
    }
}
