import QtQuick
import Copyloom.Controls

// The panel window's glass: translucent where a compositor shows what lies below, the same
// colours made opaque where none runs.
Rectangle {
    id: glass
    property bool opaque: false
    function solid(c: color): color { return opaque ? Qt.rgba(c.r, c.g, c.b, 1) : c }

    gradient: Gradient {
        id: fill
        GradientStop { position: 0; color: glass.solid(Theme.glassBackgroundTop) }
        GradientStop { position: 1; color: glass.solid(Theme.glassBackgroundBottom) }
    }

    // Without a compositor the window's mask rounds the corners, and whatever the glass leaves
    // unpainted shows black: square glass under the rounded edge and border keeps them light.
    Rectangle {
        z: -1
        anchors.fill: parent
        visible: glass.opaque && glass.radius > 0
        gradient: fill
    }
}
