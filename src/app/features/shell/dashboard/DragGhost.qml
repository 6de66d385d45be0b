import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// What follows the pointer while a clip is dragged: its title and, when it carries the
// selection, "+N" for the other checked clips. Board rows take it as a drop.
Rectangle {
    id: root
    required property DashboardViewModel viewModel
    property string clipId
    property string title
    readonly property int others: viewModel.selectionMode && viewModel.isSelected(clipId) ? viewModel.selectedCount - 1 : 0

    function start(id: string, text: string, scenePosition: point) {
        clipId = id
        title = text
        follow(scenePosition)
        visible = true
    }
    function follow(scenePosition: point) {
        const local = parent.mapFromItem(null, scenePosition.x, scenePosition.y)
        x = local.x - 16
        y = local.y - 16
    }
    function finish() {
        Drag.drop()
        visible = false
    }

    visible: false
    z: 1000
    width: Math.min(260, label.implicitWidth + 28 + (badge.visible ? badge.width + 8 : 0))
    height: 36
    radius: 10
    color: Theme.surface
    border.color: Theme.accent
    border.width: 1.5
    Drag.active: visible
    Drag.keys: ["copyloom-clip"]
    Drag.hotSpot.x: 16
    Drag.hotSpot.y: 16
    Accessible.ignored: true

    Text {
        id: label
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        width: Math.min(implicitWidth, 200)
        text: root.title
        elide: Text.ElideRight
        font.pixelSize: 13
        color: Theme.textPrimary
    }
    Rectangle {
        id: badge
        anchors { left: label.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
        visible: root.others > 0
        width: badgeText.implicitWidth + 12
        height: 20
        radius: 10
        color: Theme.accent
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: "+" + root.others
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: "white"
        }
    }
}
