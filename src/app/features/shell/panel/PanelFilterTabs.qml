pragma ComponentBehavior: Bound

import QtQuick
import Copyloom.Controls
import Copyloom.Panel

// The thirteen filter tabs in a strip that scrolls sideways; the chosen one is underlined.
ListView {
    id: root
    required property PanelViewModel viewModel

    implicitHeight: 34
    orientation: ListView.Horizontal
    leftMargin: 10
    rightMargin: 10
    spacing: 2
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: viewModel.tabs
    Accessible.role: Accessible.PageTabList
    Accessible.name: "Filter"

    delegate: Item {
        id: tab
        required property string modelData
        readonly property bool selected: root.viewModel.tab === modelData
        width: label.implicitWidth + 16
        height: root.height
        Accessible.role: Accessible.PageTab
        Accessible.name: modelData
        Accessible.selected: selected
        Accessible.onPressAction: root.viewModel.selectTab(modelData)
        Text {
            id: label
            anchors.centerIn: parent
            text: tab.modelData
            font.pixelSize: 12
            font.weight: tab.selected ? Font.DemiBold : Font.Normal
            color: tab.selected ? Theme.accentText : (hover.hovered ? Theme.glassTextPrimary : Theme.glassTextSecondary)
        }
        Rectangle {
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 3 }
            visible: tab.selected
            width: 22
            height: 2
            radius: 1
            color: Theme.accent
        }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: root.viewModel.selectTab(tab.modelData) }
    }
}
