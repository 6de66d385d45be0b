import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// What an empty list shows: an icon tile, a title, a text and, where one helps, a button.
Column {
    id: root
    required property DashboardViewModel viewModel
    property string iconName: "clipboard"

    spacing: 10
    width: Math.min(420, parent ? parent.width - 48 : 420)
    Accessible.role: Accessible.Grouping
    Accessible.name: title.text

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 64; height: 64; radius: 18
        color: Theme.subtleFill
        border.color: Theme.border
        LmIcon { anchors.centerIn: parent; name: root.iconName; color: Theme.textSecondary; size: 26 }
    }
    Item { width: 1; height: 4 }
    Text {
        id: title
        objectName: "emptyTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: root.viewModel.emptyTitle
        wrapMode: Text.Wrap
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        objectName: "emptyText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: root.viewModel.emptyText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        lineHeight: 1.25
        color: Theme.textSecondary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    LmKeycaps {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.viewModel.emptyShowsHotkey && root.viewModel.emptyAction === ""
        modifiers: root.viewModel.quickPasteModifiers
        key: root.viewModel.quickPasteKey
    }
    Item { width: 1; height: 4; visible: button.visible }
    LmButton {
        id: button
        objectName: "emptyActionButton"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.viewModel.emptyAction !== ""
        text: root.viewModel.emptyActionText
        tone: root.viewModel.emptyAction === "makeActive" ? LmButton.Primary : LmButton.Secondary
        trailing: root.viewModel.emptyAction === "quickPaste" ? keys : null
        onClicked: root.viewModel.emptyAction === "quickPaste" ? root.viewModel.showQuickPasteHint()
                                                               : root.viewModel.makeActive(root.viewModel.viewedBoardId)
        Component {
            id: keys
            LmKeycaps { modifiers: root.viewModel.quickPasteModifiers; key: root.viewModel.quickPasteKey }
        }
    }
}
