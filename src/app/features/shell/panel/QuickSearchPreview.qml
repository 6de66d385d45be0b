import QtQuick
import Copyloom.Controls
import Copyloom.Panel

// The highlighted result in full: kind, title, then the picture, the colour or the text.
Rectangle {
    id: root
    required property QuickSearchViewModel viewModel
    readonly property var shown: viewModel.focusedClip
    readonly property bool has: shown.id !== undefined

    radius: 16
    color: Theme.glassFill
    border.width: 1
    border.color: Theme.glassBorder
    clip: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Preview"

    Column {
        anchors { fill: parent; margins: 16 }
        spacing: 8
        visible: root.has
        Text {
            text: root.has ? root.shown.kindLabel.toUpperCase() : ""
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
            color: root.has ? root.shown.accent : Theme.glassTextMuted
        }
        Text {
            width: parent.width
            text: root.has ? root.shown.title : ""
            elide: Text.ElideRight
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.glassTextPrimary
        }
        Flow {
            objectName: "quick-search-preview-tags"
            width: parent.width
            spacing: 6
            visible: root.has && root.shown.previewTags.length > 0
            Accessible.role: Accessible.List
            Accessible.name: "Tags"
            Repeater {
                model: root.has ? root.shown.previewTags : []
                delegate: LmPill {
                    required property string modelData
                    label: modelData
                    foreground: Theme.glassTextPrimary
                    background: Theme.glassFillHover
                }
            }
        }
        Image {
            visible: root.has && (root.shown.type === "image" || root.shown.type === "screenshot")
            width: parent.width
            height: Math.min(260, parent.height - 60)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            source: visible ? "image://clip/" + root.shown.id : ""
            Accessible.ignored: true
        }
        Rectangle {
            visible: root.has && root.shown.type === "colorCode"
            width: 120; height: 80; radius: 12
            color: root.has && root.shown.colorFormats ? root.shown.colorFormats.color : "transparent"
            border.width: 1
            border.color: Theme.glassBorder
        }
        TextEdit {
            readonly property bool isColour: root.has && root.shown.type === "colorCode" && !!root.shown.colorFormats
            visible: root.has && root.shown.type !== "image" && root.shown.type !== "screenshot"
            width: parent.width
            height: Math.min(implicitHeight, parent.height - 60)
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            clip: true
            textFormat: TextEdit.PlainText
            text: !root.has ? ""
                : isColour ? [root.shown.colorFormats.primary].concat(root.shown.colorFormats.secondary).join("\n")
                : root.shown.previewText
            font.family: root.has && (root.shown.type === "codeSnippet" || isColour) ? Theme.monoFontFamily : Qt.application.font.family
            font.pixelSize: 13
            color: Theme.glassTextPrimary
            Accessible.role: Accessible.StaticText
            Accessible.name: "Preview text"
        }
    }
}
