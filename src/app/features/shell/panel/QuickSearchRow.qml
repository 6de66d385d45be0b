import QtQuick
import Copyloom.Controls
import Copyloom.Panel

// One result: the kind's icon, the excerpt around the query (or the title) with the text on one
// line below, the kind's label, and "↵" on the highlighted row. Rows are 58 high.
Rectangle {
    id: row
    required property int index
    required property var model
    required property QuickSearchViewModel viewModel

    readonly property bool highlighted: viewModel.focusedIndex === index
    readonly property string kind: model.type
    readonly property bool isImage: kind === "image" || kind === "screenshot"
    readonly property string text: model.textContent ?? ""
    // Links, colours and pictures show what they are; other clips the excerpt around the query.
    readonly property bool plain: !isImage && kind !== "link" && kind !== "colorCode"
    readonly property var snippet: plain ? viewModel.snippet(text) : ({})

    function escaped(s: string): string {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    height: 58
    radius: 12
    color: highlighted ? Theme.glassFillHover : (hover.hovered ? Theme.glassFill : "transparent")
    border.width: highlighted ? 1 : 0
    border.color: Theme.glassFocus
    Accessible.role: Accessible.ListItem
    Accessible.name: model.kindLabel + ": " + model.title
    Accessible.selected: highlighted
    HoverHandler { id: hover }
    TapHandler { onTapped: row.viewModel.select(row.index) }

    Rectangle {
        id: tile
        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
        width: row.isImage ? 48 : 30
        height: row.isImage ? 32 : 30
        radius: 8
        color: row.kind === "colorCode" && row.model.colorHex ? row.model.colorHex
             : Qt.rgba(row.model.accent.r, row.model.accent.g, row.model.accent.b, Theme.dark ? 0.18 : 0.12)
        clip: true
        LmIcon { anchors.centerIn: parent; visible: !row.isImage && row.kind !== "colorCode"; name: row.model.kindIcon; size: 15; color: row.model.accent }
        Image {
            anchors.fill: parent
            visible: row.isImage
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: 96
            sourceSize.height: 64
            asynchronous: true
            source: visible ? "image://clip/" + row.model.id : ""
            Accessible.ignored: true
        }
    }
    Column {
        anchors { left: tile.right; leftMargin: 12; right: label.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 2
        Text {
            width: parent.width
            visible: !row.plain
            text: row.kind === "link" ? row.model.previewTitle
                : row.kind === "colorCode" && row.model.colorFormats ? row.model.colorFormats.primary
                : row.model.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font: row.kind === "colorCode" ? Qt.font({ family: Theme.monoFontFamily, pixelSize: 14 }) : Qt.font({ pixelSize: 14 })
            color: Theme.glassTextPrimary
            textFormat: Text.PlainText
        }
        Text {
            width: parent.width
            visible: row.plain
            textFormat: row.snippet.match !== undefined ? Text.StyledText : Text.PlainText
            text: row.snippet.match !== undefined
                  ? row.escaped(row.snippet.before) + "<b>" + row.escaped(row.snippet.match) + "</b>" + row.escaped(row.snippet.after)
                  : row.model.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 14
            color: Theme.glassTextPrimary
        }
        Text {
            width: parent.width
            visible: row.kind === "link" ? text.length > 0 : row.kind !== "colorCode"
            text: row.isImage ? "Paste may vary by app"
                : row.kind === "link" ? row.model.previewDescription
                : row.viewModel.oneLine(row.text)
            elide: Text.ElideRight
            maximumLineCount: 1
            font: row.plain ? Qt.font({ family: Theme.monoFontFamily, pixelSize: 12 }) : Qt.font({ pixelSize: 12 })
            color: Theme.glassTextMuted
            textFormat: Text.PlainText
        }
    }
    Row {
        id: label
        anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
        spacing: 8
        Text { anchors.verticalCenter: parent.verticalCenter; text: row.model.kindLabel; font.pixelSize: 11; color: Theme.glassTextMuted }
        LmKeycap { visible: row.highlighted; anchors.verticalCenter: parent.verticalCenter; label: "↵" }
    }
}
