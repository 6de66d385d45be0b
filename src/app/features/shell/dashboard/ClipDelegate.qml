import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// What a card or a row of the clip list is given: the clip's roles as required properties (they
// keep their last values while a removed delegate is torn down, where a `model` object would
// already be gone) and the page it is shown on; and what both derive from them.
Rectangle {
    id: root
    required property DashboardViewModel viewModel
    required property string clipId
    required property string type
    required property string title
    required property string maskedTitle
    required property string kindLabel
    required property string kindIcon
    required property color accent
    required property bool isPinned
    required property bool sensitive
    required property string sourceLine
    required property string age
    required property string expiryLabel
    required property bool expiryUrgent
    required property var body
    required property var textContent
    required property var colorHex
    required property var ogTitle
    required property var ogDescription
    required property var colorFormats
    required property var detectedLanguage

    // Whether the user revealed this sensitive clip.
    property bool revealed: false
    signal revealToggled()
    // The page's drag image; without one the clip cannot be dragged.
    property DragGhost dragGhost: null

    // Checked in selection mode, or open in the preview.
    readonly property bool checked: viewModel.selectionMode && viewModel.selectedCount > 0 && viewModel.isSelected(clipId)
    readonly property bool previewed: viewModel.previewClipId === clipId
    readonly property bool highlighted: checked || previewed
    readonly property bool dragging: dragHandler.active

    // A tap checks the clip in selection mode, else opens its preview; a long press selects it.
    function activate() {
        if (viewModel.selectionMode)
            viewModel.toggleSelection(clipId)
        else
            viewModel.openPreview(clipId)
    }

    opacity: dragging ? 0.35 : 1
    Accessible.onPressAction: activate()

    TapHandler {
        onTapped: root.activate()
        onLongPressed: root.viewModel.enterSelectionMode(root.clipId)
    }
    DragHandler {
        id: dragHandler
        target: null
        enabled: root.dragGhost !== null
        onActiveChanged: {
            if (active)
                root.dragGhost.start(root.clipId, root.shownTitle, centroid.scenePosition)
            else
                root.dragGhost.finish()
        }
        onCentroidChanged: if (active) root.dragGhost.follow(centroid.scenePosition)
    }

    readonly property bool masked: sensitive && !revealed && !(viewModel.view === "vault" && viewModel.vaultUnlocked)
    readonly property bool inTrash: viewModel.view === "trash"
    readonly property real fontScale: Theme.fontScale
    readonly property string shownTitle: masked ? maskedTitle : title
    readonly property color tileFill: Qt.rgba(accent.r, accent.g, accent.b, Theme.dark ? 0.16 : 0.10)
}
