import QtQuick
import Copyloom.Controls

// A dialog's error line; keeps its height when empty, so the dialog does not jump.
Text {
    width: parent ? parent.width : implicitWidth
    height: Math.max(implicitHeight, 16)
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    font.pixelSize: 12
    color: Theme.dangerText
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
}
