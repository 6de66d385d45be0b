pragma ComponentBehavior: Bound

import QtQuick
import Copyloom.Controls
import Copyloom.Panel

// "Tip: press <keys> from any app to Quick Paste", until dismissed.
Item {
    id: root
    required property PanelViewModel viewModel

    clip: true
    implicitHeight: viewModel.tipVisible ? 44 : 0
    Behavior on implicitHeight { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    Accessible.role: Accessible.StaticText
    Accessible.name: "Tip: press " + root.viewModel.quickPasteKeysLabel + " from any app to Quick Paste"

    Rectangle {
        anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 6; bottomMargin: 2 }
        radius: 10
        color: Theme.accentTint
        border.width: 1
        border.color: Theme.accentTintBorder
        Row {
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            spacing: 4
            Text { anchors.verticalCenter: parent.verticalCenter; text: "Tip: press"; font.pixelSize: 11; color: Theme.glassTextSecondary }
            Repeater {
                model: root.viewModel.quickPasteKeys
                LmKeycap {
                    required property string modelData
                    anchors.verticalCenter: parent.verticalCenter
                    label: modelData
                    fontSize: 9
                }
            }
            Text { anchors.verticalCenter: parent.verticalCenter; text: "from any app to Quick Paste"; font.pixelSize: 11; color: Theme.glassTextSecondary }
        }
        LmButton {
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            buttonHeight: 24
            iconName: "close"
            toolTipText: "Dismiss tip"
            onClicked: root.viewModel.dismissTip()
        }
    }
}
