import QtQuick
import Copyloom.Controls

// A translucent card of the glass windows: gradient ground, hairline border.
Rectangle {
    id: root
    property bool highlighted: false
    default property alias content: inner.data

    radius: 12
    border.width: 1
    border.color: highlighted ? Theme.glassFocus : Theme.glassBorder
    gradient: Gradient {
        GradientStop { position: 0; color: root.highlighted ? Theme.glassRowHighlightTop : Theme.glassBackgroundTop }
        GradientStop { position: 1; color: root.highlighted ? Theme.glassRowHighlightBottom : Theme.glassBackgroundBottom }
    }
    Item {
        id: inner
        anchors.fill: parent
    }
}
