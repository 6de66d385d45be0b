import QtQuick
import Copyloom.Panel

// The panel engine's root view: nothing until the host shows the panel; then the drawer (with
// quick share inside it) or Quick Paste. Each opening builds its screen afresh.
Item {
    id: root
    objectName: "panelApp"
    // Null once the engine is going away.
    required property PanelHost host

    Loader {
        id: drawer
        anchors.fill: parent
        active: root.host !== null && root.host.active && !root.host.quickSearchVisible && root.host.panel !== null
        sourceComponent: PanelScreen {
            host: root.host
            viewModel: root.host.panel
        }
    }
    Loader {
        anchors.fill: parent
        active: root.host !== null && root.host.quickSearchVisible && root.host.quickSearch !== null
        sourceComponent: QuickSearchOverlay {
            viewModel: root.host.quickSearch
            opaque: !root.host.compositing
        }
    }
}
