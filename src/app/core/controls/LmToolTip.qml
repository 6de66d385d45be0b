import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// A small tooltip in the palette.
T.ToolTip {
    id: root
    delay: 500
    timeout: 6000
    padding: 6
    leftPadding: 8
    rightPadding: 8
    implicitWidth: Math.min(320, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    contentItem: Text {
        text: root.text
        font.pixelSize: 12
        color: Theme.dark ? Theme.textPrimary : Theme.textOnAccent
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 6
        color: Theme.dark ? Theme.inputFill : Theme.textPrimary
        border.color: Theme.dark ? Theme.strongBorder : "transparent"
    }
}
