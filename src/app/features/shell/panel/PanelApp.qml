import QtQuick

// The panel engine's root view: an empty, transparent box until the host announces the panel.
Item {
    objectName: "panelApp"
}
