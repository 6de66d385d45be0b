import QtQuick
import Copyloom.Controls
import Copyloom.Panel

// The drawer's head: the viewed board with its status dot (opens the board selector), then open
// the dashboard, pause or resume capture, pinned only, and close.
Rectangle {
    id: root
    required property PanelViewModel viewModel
    signal boardsRequested()

    implicitHeight: 56
    gradient: Gradient {
        GradientStop { position: 0; color: Theme.glassHeaderTop }
        GradientStop { position: 1; color: Theme.glassHeaderBottom }
    }

    Rectangle {
        id: boardSwitch
        objectName: "boardSwitch"
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        width: boardRow.implicitWidth + 20
        height: 32
        radius: 9
        color: boardHover.hovered ? Theme.glassFillHover : Theme.glassFill
        border.width: 1
        border.color: Theme.glassBorder
        Accessible.role: Accessible.Button
        Accessible.name: "Boards: " + root.viewModel.viewedBoardName
        Accessible.onPressAction: root.boardsRequested()
        HoverHandler { id: boardHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: root.boardsRequested() }
        Row {
            id: boardRow
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            spacing: 8
            Rectangle {
                objectName: "statusDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8; height: 8; radius: 4
                color: root.viewModel.statusDot === "paused" ? Theme.warning
                     : root.viewModel.statusDot === "active" ? Theme.success : Theme.glassTextMuted
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                // Room for the buttons beside it.
                width: Math.min(implicitWidth, 170)
                text: root.viewModel.viewedBoardName
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.glassTextPrimary
            }
            LmIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 12
                color: Theme.glassTextMuted
            }
        }
    }

    Row {
        id: buttons
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 4
        LmButton {
            objectName: "openDashboard"
            iconName: "grid"
            toolTipText: "Open dashboard"
            onClicked: root.viewModel.openDashboard()
        }
        LmButton {
            objectName: "pauseButton"
            iconName: root.viewModel.capturePaused ? "play" : "pause"
            tone: root.viewModel.capturePaused ? LmButton.Paused : LmButton.Secondary
            toolTipText: root.viewModel.capturePaused ? "Resume Copyloom" : "Pause Copyloom"
            onClicked: root.viewModel.toggleCapture()
        }
        LmButton {
            objectName: "pinnedOnlyButton"
            iconName: "pin"
            tone: root.viewModel.pinnedOnly ? LmButton.Active : LmButton.Secondary
            toolTipText: root.viewModel.pinnedOnly ? "Show all items" : "Show pinned only"
            onClicked: root.viewModel.setPinnedOnly(!root.viewModel.pinnedOnly)
        }
        LmButton {
            objectName: "closePanel"
            iconName: "close"
            toolTipText: "Close tray"
            onClicked: root.viewModel.closePanel()
        }
    }
}
