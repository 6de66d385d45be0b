import QtQuick
import Copyloom.Controls
import Copyloom.Panel

// One clip in the drawer: its kind, a drag handle and the actions (reveal or hide for sensitive
// clips, pin, delete, copy), then the content by kind. Sensitive clips stay masked until
// revealed; pictures fill an image card with a frosted footer.
Rectangle {
    id: card
    required property var model
    required property PanelViewModel viewModel
    required property var revealedIds

    readonly property string kind: model.type
    readonly property string clipId: model.id
    readonly property bool isImage: kind === "image" || kind === "screenshot"
    readonly property bool revealed: revealedIds.indexOf(clipId) >= 0
    readonly property bool masked: model.sensitive && !revealed
    readonly property string text: model.textContent ?? ""
    readonly property string age: viewModel.relativeTime(model.capturedAt)
    property bool justCopied: false

    implicitHeight: isImage ? 200 : Math.max(74, header.height + body.implicitHeight + 30)
    radius: 14
    clip: true
    color: isImage ? Theme.codeBackground : (hover.hovered ? Theme.glassFillHover : Theme.glassFill)
    border.width: 1
    border.color: hover.hovered ? Theme.glassFocus : Theme.glassBorder
    Accessible.role: Accessible.ListItem
    Accessible.name: model.kindLabel + ": " + (masked ? model.maskedTitle : model.title)

    HoverHandler { id: hover }

    Connections {
        target: card.viewModel
        function onCopied(clipId) {
            if (clipId === card.clipId) {
                card.justCopied = true
                copiedTimer.restart()
            }
        }
    }
    Timer { id: copiedTimer; interval: 1400; onTriggered: card.justCopied = false }

    // Pictures: the image fills the card; a locked one stays hidden behind the dimmed ground.
    Image {
        anchors.fill: parent
        visible: card.isImage && !card.masked
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.min(720, width)
        source: visible ? "image://clip/" + card.clipId : ""
        Accessible.ignored: true
    }
    LmIcon {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -24
        visible: card.isImage && (card.masked || !card.model.imagePath)
        name: card.masked ? "lock" : "image"
        size: 48
        color: Theme.glassTextMuted
    }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
        height: 28
        visible: !card.isImage
        Row {
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            spacing: 7
            LmIcon { anchors.verticalCenter: parent.verticalCenter; name: card.model.kindIcon; size: 14; color: card.model.accent }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.model.kindLabel.toUpperCase()
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: card.model.accent
            }
        }
        CardActions {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            card: card
        }
    }

    Column {
        id: body
        visible: !card.isImage
        anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 14; rightMargin: 14; topMargin: 6 }
        spacing: 4

        Text {
            visible: card.masked
            width: parent.width
            text: card.model.maskedTitle
            elide: Text.ElideRight
            font.family: Theme.monoFontFamily
            font.pixelSize: 14
            color: Theme.glassTextSecondary
        }
        Row {
            visible: !card.masked && card.kind === "colorCode"
            spacing: 10
            Rectangle {
                width: 34; height: 34; radius: 8
                color: card.model.colorHex ?? "transparent"
                border.width: 1
                border.color: Theme.glassBorder
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.model.title
                font.family: Theme.monoFontFamily
                font.pixelSize: 13
                color: Theme.glassTextPrimary
            }
        }
        Text {
            visible: !card.masked && card.kind !== "colorCode" && card.kind !== "codeSnippet"
            width: parent.width
            text: card.model.lead
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: card.kind === "link" ? 2 : card.kind === "address" ? 6 : 4
            font.pixelSize: 13
            color: card.kind === "link" ? Theme.accentText : Theme.glassTextPrimary
            textFormat: Text.PlainText
        }
        // Code in its language's colours, four lines at most (made only for code cards).
        Loader {
            active: !card.masked && card.kind === "codeSnippet"
            visible: active
            width: parent.width
            sourceComponent: SyntaxHighlightedCode {
                code: card.text
                language: card.model.detectedLanguage ?? ""
                lineLimit: 4
                maximumImplicitLines: 4
                fontSize: 12
            }
        }
        Text {
            visible: !card.masked && text.length > 0
            width: parent.width
            text: card.model.linkRest
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            font.pixelSize: 12
            color: Theme.glassTextSecondary
            textFormat: Text.PlainText
        }
        Text {
            width: parent.width
            text: card.age + (card.model.sourceApp ? " · " + card.model.sourceApp : "")
            elide: Text.ElideRight
            font.pixelSize: 11
            color: Theme.glassTextMuted
        }
    }

    // The frosted foot of a picture card: kind, name, age and source, and the actions.
    Rectangle {
        visible: card.isImage
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 58
        color: Qt.rgba(Theme.glassBackgroundTop.r, Theme.glassBackgroundTop.g, Theme.glassBackgroundTop.b, 0.86)
        Column {
            anchors { left: parent.left; leftMargin: 12; right: footerActions.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 1
            Text {
                text: card.model.kindLabel.toUpperCase()
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: card.model.accent
            }
            Text {
                width: parent.width
                text: card.masked ? "••••••••••••••••••••" : (card.model.title || (card.kind === "image" ? "Image" : "Screenshot"))
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.glassTextPrimary
            }
            Text {
                width: parent.width
                text: card.age + (card.model.sourceApp ? " · " + card.model.sourceApp : "")
                elide: Text.ElideRight
                font.pixelSize: 11
                color: Theme.glassTextMuted
            }
        }
        CardActions {
            id: footerActions
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            card: card
        }
    }
}
