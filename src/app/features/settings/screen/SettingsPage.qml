import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// The settings view: one scrolling column, at most 620 wide, headed by "Settings".
Flickable {
    id: root
    objectName: "settingsPage"
    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 64
    boundsBehavior: Flickable.StopAtBounds
    T.ScrollBar.vertical: LmScrollBar {}

    Column {
        id: column
        x: Math.max(32, (root.width - width) / 2)
        y: 32
        width: Math.min(620, root.width - 64)
        spacing: 24

        Row {
            spacing: 10
            LmIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "settings"
                color: Theme.textPrimary
                size: 22
            }
            Text {
                text: "Settings"
                font.pixelSize: 24
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        SecuritySection { width: parent.width }
    }
}
