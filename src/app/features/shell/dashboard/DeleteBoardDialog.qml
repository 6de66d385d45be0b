import QtQuick
import Copyloom.Controls

// Asks before a board goes to the trash; its clips stay.
LmDialogFrame {
    id: root
    property string boardId: ""
    signal confirmed(string boardId)

    title: ""
    Item {
        width: parent.width
        height: 28
        Row {
            spacing: 10
            anchors.verticalCenter: parent.verticalCenter
            LmIcon { anchors.verticalCenter: parent.verticalCenter; name: "warning"; color: Theme.dangerText; size: 20 }
            Text {
                text: "Delete Board"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        LmButton {
            objectName: "closeButton"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            buttonHeight: 26
            iconName: "close"
            toolTipText: "Close"
            onClicked: root.close()
        }
    }
    Text {
        width: parent.width
        text: "The board will be deleted. Clips inside will not be deleted — they will move to All Clips."
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: Theme.textSecondary
    }
    Row {
        x: parent.width - width
        spacing: 8
        LmButton { objectName: "cancelButton"; text: "Cancel"; onClicked: root.close() }
        LmButton {
            objectName: "deleteButton"
            text: "Delete"
            tone: LmButton.Danger
            onClicked: { root.close(); root.confirmed(root.boardId) }
        }
    }
}
