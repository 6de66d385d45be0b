import QtQuick
import Copyloom.Controls

// One icon of the set, drawn in a colour.
Image {
    id: root
    required property string name
    property color color: Theme.textSecondary
    property int size: 16

    width: size
    height: size
    sourceSize.width: size
    sourceSize.height: size
    source: name.length > 0 ? "image://icon/" + name + "/" + String(color).substring(1) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
    Accessible.ignored: true
}
