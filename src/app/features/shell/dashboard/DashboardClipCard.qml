import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// One clip as a card of the grid: kind, actions on hover, a body that depends on the kind, and
// the source and age (the expiry in Trash) at the foot. Sensitive clips show masked.
ClipDelegate {
    id: card
    // The full-width first link card above the grid.
    property bool wide: false
    readonly property string kind: type
    readonly property bool isImage: kind === "image" || kind === "screenshot"
    readonly property string maskLabel: {
        if (kind === "password") return "Password"
        if (kind === "creditCard") return "Payment Card"
        if (kind === "sensitiveData") return "API Key"
        return "Locked Clip"
    }

    // The preview of a link (loading, ready or none), fetched once per address.
    readonly property var linkPreview: kind === "link" && viewModel.linkPreviews.revision >= 0
                                       ? viewModel.linkPreviews.preview(textContent ?? "") : null
    readonly property string linkTitle: (ogTitle ?? "").length > 0 ? ogTitle : (linkPreview?.title ?? "")
    readonly property string linkDescription: (ogDescription ?? "").length > 0 ? ogDescription : (linkPreview?.description ?? "")
    readonly property string linkImage: linkPreview?.imageUrl ?? ""
    readonly property bool linkLoading: linkPreview?.state === "loading" && linkTitle.length === 0
    readonly property string linkDomain: kind === "link" ? viewModel.domainOf(textContent ?? "") : ""

    radius: 14
    color: hover.hovered ? Theme.cardHover : Theme.surface
    border.width: highlighted ? 1.5 : 1
    border.color: highlighted ? Theme.accent : hover.hovered ? Theme.cardHoverBorder : Theme.border
    clip: true
    Accessible.role: Accessible.ListItem
    Accessible.name: (masked ? maskLabel : kindLabel) + ": " + shownTitle

    HoverHandler { id: hover }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
        height: 26
        Rectangle {
            id: tile
            width: 24; height: 24; radius: 7
            anchors.verticalCenter: parent.verticalCenter
            color: card.tileFill
            LmIcon { anchors.centerIn: parent; name: card.masked ? "lock" : card.kindIcon; color: card.accent; size: 13 }
        }
        Text {
            anchors { left: tile.right; leftMargin: 8; right: actions.visible ? actions.left : parent.right; verticalCenter: parent.verticalCenter }
            text: (card.masked ? card.maskLabel : card.kind === "link" ? "Link" : card.kindLabel).toUpperCase()
                  + (card.isPinned ? "  ·  PINNED" : "")
            elide: Text.ElideRight
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
            color: card.accent
        }
        // The check box of selection mode.
        SelectionCheck {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            visible: card.viewModel.selectionMode
            checked: card.checked
            clipTitle: card.shownTitle
            onToggled: card.viewModel.toggleSelection(card.clipId)
        }
        ClipActions {
            id: actions
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            visible: hover.hovered && !card.viewModel.selectionMode
            viewModel: card.viewModel
            clipId: card.clipId
            pinned: card.isPinned
            sensitive: card.sensitive
            revealed: card.revealed
            onRevealToggled: card.revealToggled()
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: footer.top; margins: 14; topMargin: 10; bottomMargin: 8 }

        // Masked: the bullets in a monospaced face.
        Text {
            visible: card.masked
            width: parent.width
            text: card.shownTitle
            elide: Text.ElideRight
            font.family: Theme.monoFontFamily
            font.pixelSize: 16 * card.fontScale
            color: Theme.textSecondary
        }
        // Images and screenshots through the thumbnail provider; locked ones blurred.
        Image {
            visible: !card.masked && card.isImage
            anchors.fill: parent
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: width
            sourceSize.height: height
            source: visible ? "image://clip/" + card.clipId : ""
            Accessible.ignored: true
        }
        // A colour: its swatch, its value as copied and in the two other notations.
        Row {
            visible: !card.masked && card.kind === "colorCode"
            width: parent.width
            spacing: 12
            Rectangle {
                width: 56; height: 56; radius: 10
                color: card.colorFormats ? card.colorFormats.color : (card.colorHex ?? "transparent")
                border.color: Theme.border
                Accessible.ignored: true
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 68
                spacing: 3
                Text {
                    width: parent.width
                    text: card.colorFormats ? card.colorFormats.primary : card.title
                    elide: Text.ElideRight
                    font.family: Theme.monoFontFamily
                    font.pixelSize: 15 * card.fontScale
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                Repeater {
                    model: card.colorFormats ? card.colorFormats.secondary : []
                    Text {
                        required property string modelData
                        width: parent.width
                        text: modelData
                        elide: Text.ElideRight
                        font.family: Theme.monoFontFamily
                        font.pixelSize: 11.5 * card.fontScale
                        color: Theme.textSecondary
                    }
                }
            }
        }
        // Code in its language's colours (made only for code cards).
        Loader {
            active: !card.masked && card.kind === "codeSnippet"
            anchors.fill: parent
            sourceComponent: SyntaxHighlightedCode {
                code: card.textContent ?? ""
                language: card.detectedLanguage ?? ""
                lineLimit: Math.max(1, Math.floor((card.height - 100) / (12 * card.fontScale * 1.6)))
                fontSize: 12 * card.fontScale
            }
        }
        // A link: its preview (image, title, description) once fetched, a skeleton meanwhile,
        // else the address with its domain.
        Loader {
            active: !card.masked && card.kind === "link"
            anchors.fill: parent
            sourceComponent: LinkCardBody {
                loading: card.linkLoading
                address: card.title
                domain: card.linkDomain
                previewTitle: card.linkTitle
                description: card.linkDescription
                imageUrl: card.linkImage
                fontScale: card.fontScale
                wide: card.wide
            }
        }
        // Everything else: the title and the line under it.
        Column {
            visible: !card.masked && !card.isImage && card.kind !== "colorCode" && card.kind !== "codeSnippet" && card.kind !== "link"
            width: parent.width
            spacing: 4
            Text {
                width: parent.width
                text: card.title
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                font.pixelSize: 14 * card.fontScale
                color: Theme.textPrimary
            }
            Text {
                width: parent.width
                visible: text.length > 0
                text: card.body ?? ""
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 12.5 * card.fontScale
                color: Theme.textSecondary
            }
        }
    }

    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 14; bottomMargin: 12 }
        height: 16
        Text {
            anchors { left: parent.left; right: age.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            visible: !card.inTrash
            text: card.sourceLine
            elide: Text.ElideRight
            font.pixelSize: 11
            color: Theme.textMuted
        }
        Text {
            id: age
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: card.inTrash ? card.expiryLabel : card.age
            font.pixelSize: 11
            font.weight: card.inTrash && card.expiryUrgent ? Font.Bold : Font.Normal
            color: card.inTrash && card.expiryUrgent ? Theme.dangerText : Theme.textMuted
        }
    }
}
