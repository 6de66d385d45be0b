import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Dashboard

// The clip open in the preview: its kind, tags, content (code in colour, colours in their
// notations, images, a link's preview) and the actions on it. Sensitive clips stay masked until
// revealed or shown in the unlocked vault.
Rectangle {
    id: root
    required property DashboardViewModel viewModel
    readonly property var clip: viewModel.previewClip
    readonly property string clipId: clip.clipId ?? ""
    readonly property string kind: clip.type ?? ""
    readonly property bool inTrash: viewModel.view === "trash"
    property bool revealed: false
    signal revealToggled()
    readonly property bool visibleContent: !(clip.sensitive ?? false) || revealed
                                           || (viewModel.view === "vault" && viewModel.vaultUnlocked)
    readonly property bool allowed: viewModel.canActOn(clip.sensitive ?? false)
    readonly property string lockedReason: "Needs PIN protection, which is not available yet"
    readonly property var linkPreview: kind === "link" && viewModel.linkPreviews.revision >= 0
                                       ? viewModel.linkPreviews.preview(clip.textContent ?? "") : null

    color: Theme.surface
    border.color: Theme.border
    radius: 14
    Accessible.role: Accessible.Pane
    Accessible.name: "Preview"

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
        height: 28
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "PREVIEW"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.8
            color: Theme.textMuted
        }
        LmButton {
            objectName: "closePreviewButton"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            buttonHeight: 28
            iconName: "close"
            toolTipText: "Close preview"
            onClicked: root.viewModel.closePreview()
        }
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: actions.top; margins: 18; topMargin: 12 }
        contentHeight: details.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: LmScrollBar {}

        Column {
            id: details
            width: scroller.width
            spacing: 14

            Row {
                spacing: 8
                LmPill {
                    label: (root.clip.kindLabel ?? "").toUpperCase()
                    foreground: root.clip.accent ?? Theme.accent
                    background: Theme.subtleFill
                }
                LmPill {
                    visible: root.kind === "codeSnippet"
                    label: (root.clip.detectedLanguage ?? "Unknown").toUpperCase()
                    foreground: Theme.textSecondary
                    background: Theme.subtleFill
                }
            }

            Column {
                width: parent.width
                spacing: 6
                visible: (root.clip.tagList ?? []).length > 0
                Text { text: "TAGS"; font.pixelSize: 11; font.weight: Font.DemiBold; font.letterSpacing: 0.8; color: Theme.textMuted }
                Flow {
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: root.clip.tagList ?? []
                        LmPill {
                            required property string modelData
                            label: modelData
                            foreground: Theme.accentText
                            background: Theme.accentTint
                        }
                    }
                }
            }

            // Masked: a row that asks to reveal.
            Rectangle {
                visible: !root.visibleContent
                width: parent.width
                height: 64
                radius: 10
                color: Theme.subtleFill
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    LmIcon { name: "lock"; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: "Tap to authenticate and view"; font.pixelSize: 13; color: Theme.textSecondary }
                }
                TapHandler { onTapped: root.revealToggled() }
                Accessible.role: Accessible.Button
                Accessible.name: "Tap to authenticate and view"
                Accessible.onPressAction: root.revealToggled()
            }

            // A colour: swatch and its three notations.
            Column {
                visible: root.visibleContent && root.kind === "colorCode"
                width: parent.width
                spacing: 10
                Row {
                    spacing: 12
                    Rectangle {
                        width: 54; height: 54; radius: 10
                        color: root.clip.colorFormats ? root.clip.colorFormats.color : (root.clip.colorHex ?? Theme.accent)
                        border.color: Theme.border
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text { text: "COLOR PREVIEW"; font.pixelSize: 11; font.weight: Font.DemiBold; color: Theme.textMuted }
                        TextEdit {
                            text: root.clip.colorFormats ? root.clip.colorFormats.primary : (root.clip.title ?? "")
                            readOnly: true
                            selectByMouse: true
                            font.family: Theme.monoFontFamily
                            font.pixelSize: 15
                            color: Theme.textPrimary
                        }
                    }
                }
                Repeater {
                    model: root.clip.colorFormats ? root.clip.colorFormats.secondary : []
                    Text {
                        required property string modelData
                        text: modelData
                        font.family: Theme.monoFontFamily
                        font.pixelSize: 13
                        color: Theme.textSecondary
                    }
                }
            }

            // An image at its stored size, cropped to fill.
            Image {
                visible: root.visibleContent && (root.kind === "image" || root.kind === "screenshot")
                width: parent.width
                height: 200
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: 720
                source: visible ? "image://clip/" + root.clipId : ""
                Accessible.role: Accessible.Graphic
                Accessible.name: root.clip.title ?? "Image"
            }

            // A link: its preview image, title and description, the domain and the address.
            Column {
                visible: root.visibleContent && root.kind === "link"
                width: parent.width
                spacing: 6
                Image {
                    visible: (root.linkPreview?.imageUrl ?? "").length > 0 && status !== Image.Error
                    width: parent.width
                    height: visible ? 180 : 0
                    asynchronous: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: 720
                    source: root.linkPreview?.imageUrl ?? ""
                    Accessible.ignored: true
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    text: (root.clip.ogTitle ?? "").length > 0 ? root.clip.ogTitle : (root.linkPreview?.title ?? "")
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                Text {
                    width: parent.width
                    visible: text.length > 0
                    text: (root.clip.ogDescription ?? "").length > 0 ? root.clip.ogDescription : (root.linkPreview?.description ?? "")
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: Theme.textSecondary
                }
                Text {
                    text: root.viewModel.domainOf(root.clip.textContent ?? "")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.textSecondary
                }
                TextEdit {
                    width: parent.width
                    text: (root.clip.textContent ?? "").trim()
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    font.pixelSize: 13
                    color: Theme.accentText
                }
            }

            // Everything else: the content, code in colour.
            Column {
                visible: root.visibleContent && root.kind !== "colorCode" && root.kind !== "image"
                     && root.kind !== "screenshot" && root.kind !== "link"
                width: parent.width
                spacing: 6
                Text {
                    text: root.kind === "codeSnippet" && (root.clip.detectedLanguage ?? "").length > 0
                          ? root.clip.detectedLanguage.toUpperCase() : "CONTENT"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.8
                    color: Theme.textMuted
                }
                Loader {
                    width: parent.width
                    active: root.visibleContent && root.kind === "codeSnippet"
                    visible: active
                    sourceComponent: SyntaxHighlightedCode {
                        code: root.clip.textContent ?? ""
                        language: root.clip.detectedLanguage ?? ""
                        selectable: true
                        fontSize: 11 * Theme.fontScale
                    }
                }
                Rectangle {
                    visible: root.kind !== "codeSnippet"
                    width: parent.width
                    height: contentText.implicitHeight + 24
                    radius: 10
                    color: Theme.subtleFill
                    TextEdit {
                        id: contentText
                        objectName: "previewContent"
                        anchors { fill: parent; margins: 12 }
                        text: root.clip.textContent ?? ""
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 13 * Theme.fontScale
                        color: Theme.textPrimary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Content"
                    }
                }
            }

            Text {
                visible: root.inTrash && (root.clip.expiryLabel ?? "").length > 0
                text: root.clip.expiryLabel ?? ""
                font.pixelSize: 13
                font.weight: (root.clip.expiryUrgent ?? false) ? Font.Bold : Font.Normal
                color: (root.clip.expiryUrgent ?? false) ? Theme.dangerText : Theme.textSecondary
            }
            Text {
                visible: !root.inTrash && text.length > 0
                width: parent.width
                text: [root.clip.sourceLine ?? "", root.clip.age ?? ""].filter(s => s.length > 0).join(" · ")
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Theme.textMuted
            }
        }
    }

    Column {
        id: actions
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 18 }
        spacing: 8
        Flow {
            width: parent.width
            spacing: 6
            LmButton {
                objectName: "preview-action-Restore"
                visible: root.inTrash
                iconName: "restore"
                text: "Restore"
                onClicked: root.viewModel.restore(root.clipId)
            }
            LmButton {
                objectName: "preview-action-Delete Forever"
                visible: root.inTrash
                iconName: "trash"
                tone: LmButton.Danger
                text: "Delete Forever"
                toolTipText: root.allowed ? "" : root.lockedReason
                enabled: root.allowed
                onClicked: root.viewModel.permanentlyDelete(root.clipId)
            }
            LmButton {
                objectName: "preview-action-Delete"
                visible: !root.inTrash
                iconName: "trash"
                tone: LmButton.Danger
                text: "Delete"
                toolTipText: root.allowed ? "" : root.lockedReason
                enabled: root.allowed
                onClicked: root.viewModel.trash(root.clipId)
            }
            LmButton {
                objectName: "preview-action-Pin"
                visible: !root.inTrash
                iconName: "pin"
                tone: (root.clip.isPinned ?? false) ? LmButton.Active : LmButton.Secondary
                text: (root.clip.isPinned ?? false) ? "Unpin" : "Pin"
                onClicked: root.viewModel.pin(root.clipId)
            }
            LmButton {
                objectName: "preview-action-Copy"
                visible: !root.inTrash
                iconName: "copy"
                text: "Copy"
                toolTipText: root.allowed ? "" : root.lockedReason
                enabled: root.allowed && root.viewModel.copyAvailable
                onClicked: root.viewModel.copy(root.clipId)
            }
            UnavailableButton {
                visible: !root.inTrash
                iconName: "share"
                text: "Share"
                reason: "Sharing is not available yet"
            }
        }
        LmButton {
            objectName: root.kind === "email" ? "preview-action-Send Email" : "preview-action-Open in Browser"
            visible: !root.inTrash && root.visibleContent && (root.kind === "link" || root.kind === "email")
            width: parent.width
            fullWidth: true
            tone: LmButton.Primary
            iconName: root.kind === "email" ? "mail" : "link"
            text: root.kind === "email" ? "Send Email" : "Open in Browser"
            onClicked: root.viewModel.openExternally(root.clipId)
        }
    }
}
