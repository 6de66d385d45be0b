import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// A small pop-up menu; its entries are MenuEntry items.
T.Popup {
    id: root
    default property alias entries: column.data

    padding: 4
    implicitWidth: 200
    implicitHeight: column.implicitHeight + topPadding + bottomPadding
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 10
        color: Theme.surface
        border.color: Theme.strongBorder
    }
    Column {
        id: column
        width: parent ? parent.width : 0
        Accessible.role: Accessible.PopupMenu
    }
}
