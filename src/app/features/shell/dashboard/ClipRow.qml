import QtQuick
import Copyloom.Controls

// One clip as a row: kind tile, kind label, title (masked while sensitive and not revealed), body,
// source and age; a sensitive clip has a Reveal/Hide button.
Rectangle {
    id: row
    required property int index
    required property string kindLabel
    required property string kindIcon
    required property color accent
    required property string title
    required property var body
    required property string maskedTitle
    required property bool sensitive
    required property string sourceLine
    required property string age
    required property bool isPinned
    // The row's record: model.id names the clip.
    required property var model
    property bool revealed: false
    // Whether this row offers Reveal/Hide (not where every clip shows anyway).
    property bool revealable: true
    signal revealToggled()

    readonly property real fontScale: Theme.fontScale
    readonly property bool masked: sensitive && !revealed
    readonly property string shownTitle: masked ? maskedTitle : title
    readonly property bool hovered: hover.hovered

    implicitHeight: Math.max(64, content.implicitHeight + 20)
    radius: 12
    color: hovered ? Theme.cardHover : Theme.surface
    border.width: 1
    border.color: hovered ? Theme.cardHoverBorder : Theme.border
    Accessible.role: Accessible.ListItem
    Accessible.name: kindLabel + ": " + shownTitle

    HoverHandler { id: hover }

    Rectangle {
        id: tile
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        width: 32
        height: 32
        radius: 8
        color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, Theme.dark ? 0.16 : 0.10)
        LmIcon {
            anchors.centerIn: parent
            name: row.kindIcon
            color: row.accent
            size: 16
        }
    }

    Column {
        id: content
        anchors { left: tile.right; leftMargin: 12; right: revealButton.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            text: row.kindLabel.toUpperCase() + (row.isPinned ? "  ·  PINNED" : "")
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
            color: row.accent
        }
        Text {
            width: parent.width
            text: row.shownTitle
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 14 * row.fontScale
            color: Theme.textPrimary
        }
        Text {
            width: parent.width
            visible: !row.masked && typeof row.body === "string" && row.body.length > 0
            text: visible ? row.body : ""
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12.5 * row.fontScale
            color: Theme.textSecondary
        }
        Text {
            width: parent.width
            visible: row.sourceLine.length > 0
            text: row.sourceLine
            elide: Text.ElideRight
            font.pixelSize: 11
            color: Theme.textMuted
        }
    }

    LmButton {
        id: revealButton
        objectName: "revealButton"
        anchors { right: age.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        visible: row.sensitive && row.revealable
        width: visible ? implicitWidth : 0
        buttonHeight: 28
        iconName: row.revealed ? "eye-off" : "eye"
        toolTipText: row.revealed ? "Hide" : "Reveal"
        onClicked: row.revealToggled()
    }

    Text {
        id: age
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        text: row.age
        font.pixelSize: 11
        color: Theme.textMuted
    }
}
