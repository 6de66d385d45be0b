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

    // Whether the user revealed this sensitive clip.
    property bool revealed: false
    signal revealToggled()

    readonly property bool masked: sensitive && !revealed && !(viewModel.view === "vault" && viewModel.vaultUnlocked)
    readonly property bool inTrash: viewModel.view === "trash"
    readonly property real fontScale: Theme.fontScale
    readonly property string shownTitle: masked ? maskedTitle : title
    readonly property color tileFill: Qt.rgba(accent.r, accent.g, accent.b, Theme.dark ? 0.16 : 0.10)
}
