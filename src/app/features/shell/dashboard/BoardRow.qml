import QtQuick
import Copyloom.Controls

// A board in the sidebar: folder icon, name, the active dot, the clip count or, on hover, its menu.
Rectangle {
    id: row
    required property string boardId
    required property string boardName
    required property bool active
    required property bool selected
    required property int count
    // While clips are checked: how many of them this board already holds.
    property int selectedHere: 0
    property bool selecting: false

    signal chosen()
    signal makeActiveRequested()
    signal renameRequested()
    signal deleteRequested()
    // A clip dragged from the list was dropped here.
    signal clipDropped(string clipId)

    width: parent ? parent.width : 200
    height: 36
    radius: 8
    color: selected ? Theme.selectedNavFill : hover.hovered || drop.containsDrag ? Theme.subtleFill : "transparent"
    border.width: drop.containsDrag ? 1.5 : 0
    border.color: Theme.accent
    Accessible.role: Accessible.Button
    Accessible.name: boardName + (active ? ", active board" : "")
    Accessible.onPressAction: row.chosen()

    HoverHandler { id: hover }
    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["copyloom-clip"]
        onDropped: event => row.clipDropped(event.source.clipId)
    }
    TapHandler { onTapped: row.chosen() }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    LmIcon {
        id: folder
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        name: drop.containsDrag ? "plus" : "folder"
        color: row.selected || drop.containsDrag ? Theme.accentText : Theme.textSecondary
    }
    Column {
        anchors { left: folder.right; leftMargin: 10; right: trailing.left; rightMargin: 6; verticalCenter: parent.verticalCenter }
        Text {
            width: parent.width
            text: row.boardName
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: row.selected ? Font.DemiBold : Font.Normal
            color: row.selected ? Theme.textPrimary : Theme.textSecondary
        }
        Row {
            visible: row.active
            spacing: 4
            Rectangle { width: 6; height: 6; radius: 3; color: Theme.success; anchors.verticalCenter: parent.verticalCenter }
            Text { text: "Active"; font.pixelSize: 11; color: Theme.successText }
        }
    }
    Item {
        id: trailing
        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        width: 26
        height: 26
        Text {
            anchors.centerIn: parent
            visible: !hover.hovered && !menu.visible && !row.selecting
            text: row.count > 0 ? String(row.count) : ""
            font.pixelSize: 12
            color: Theme.textMuted
        }
        Rectangle {
            objectName: "selectedHereBadge"
            anchors.centerIn: parent
            visible: row.selecting && row.selectedHere > 0 && !hover.hovered && !menu.visible
            width: Math.max(20, badgeText.implicitWidth + 10)
            height: 18
            radius: 9
            color: Theme.accentTint
            border.color: Theme.accentTintBorder
            Accessible.role: Accessible.StaticText
            Accessible.name: row.selectedHere + " selected clips in " + row.boardName
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: String(row.selectedHere)
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.accentText
            }
        }
        LmButton {
            objectName: "boardMenuButton"
            anchors.fill: parent
            visible: hover.hovered || menu.visible
            buttonHeight: 26
            iconName: "more"
            toolTipText: "Board actions for " + row.boardName
            onClicked: menu.popup()
        }
    }

    MenuPopup {
        id: menu
        function popup() { x = row.width - width; y = row.height; open() }
        MenuEntry {
            text: row.active ? "Active board" : "Make active"
            enabled: !row.active
            onClicked: { menu.close(); row.makeActiveRequested() }
        }
        MenuEntry {
            text: "Rename"
            onClicked: { menu.close(); row.renameRequested() }
        }
        MenuEntry {
            text: "Delete"
            danger: true
            onClicked: { menu.close(); row.deleteRequested() }
        }
    }
}
