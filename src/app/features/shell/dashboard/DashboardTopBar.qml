import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls
import Copyloom.Dashboard

// The search field and the pause button.
Item {
    id: root
    required property DashboardViewModel viewModel
    readonly property bool compactSearch: width < 380
    readonly property bool pauseLabelShown: width >= 560
    property alias searchField: field

    implicitHeight: 52

    Rectangle {
        id: box
        anchors { left: parent.left; right: pause.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        height: 36
        radius: 10
        color: Theme.inputFill
        border.width: field.activeFocus ? 1.5 : 1
        border.color: field.activeFocus ? Theme.accent : Theme.border

        LmIcon {
            id: searchIcon
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            name: "search"
            color: Theme.textMuted
        }
        T.TextField {
            id: field
            objectName: "searchField"
            anchors { left: searchIcon.right; leftMargin: 8; right: trailing.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            placeholderText: root.compactSearch ? "Search..." : "Search clips, boards and tags"
            placeholderTextColor: Theme.textMuted
            color: Theme.textPrimary
            selectionColor: Theme.accentTint
            selectedTextColor: Theme.textPrimary
            font.pixelSize: 14
            verticalAlignment: TextInput.AlignVCenter
            text: root.viewModel.searchQuery
            Accessible.role: Accessible.EditableText
            Accessible.name: "Search clips"
            onTextEdited: root.viewModel.setSearchQuery(text)
            Keys.onEscapePressed: event => {
                if (text.length > 0) { clear(); root.viewModel.setSearchQuery("") }
                else { event.accepted = false }
            }
        }
        Item {
            id: trailing
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            width: clear.visible ? clear.width : keycaps.visible ? keycaps.width : 0
            height: 24
            LmButton {
                id: clear
                objectName: "clearSearchButton"
                visible: field.text.length > 0
                buttonHeight: 24
                iconName: "close"
                toolTipText: "Clear search"
                onClicked: { field.clear(); root.viewModel.setSearchQuery(""); field.forceActiveFocus() }
            }
            Row {
                id: keycaps
                objectName: "searchKeycaps"
                visible: field.text.length === 0 && !field.activeFocus && !root.compactSearch
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                Accessible.role: Accessible.StaticText
                Accessible.name: "Ctrl+F"
                LmKeycap { label: "Ctrl" }
                LmKeycap { label: "F" }
            }
        }
    }

    LmButton {
        id: pause
        objectName: "pauseButton"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        buttonHeight: 36
        tone: root.viewModel.capturePaused ? LmButton.Paused : LmButton.Secondary
        iconName: root.viewModel.capturePaused ? "play" : "pause"
        text: root.pauseLabelShown ? (root.viewModel.capturePaused ? "Resume" : "Pause") : ""
        enabled: root.viewModel.captureToggleAvailable
        toolTipText: root.viewModel.capturePaused ? "Resume saving what you copy" : "Pause saving what you copy"
        onClicked: root.viewModel.toggleCapture()
    }
}
