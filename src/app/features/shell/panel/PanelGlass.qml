import QtQuick
import Copyloom.Controls

// The panel window's glass: translucent where a compositor shows what lies below, the same
// colours made opaque where none runs.
Rectangle {
    id: glass
    property bool opaque: false
    function solid(c: color): color { return opaque ? Qt.rgba(c.r, c.g, c.b, 1) : c }

    gradient: Gradient {
        GradientStop { position: 0; color: glass.solid(Theme.glassBackgroundTop) }
        GradientStop { position: 1; color: glass.solid(Theme.glassBackgroundBottom) }
    }
}
