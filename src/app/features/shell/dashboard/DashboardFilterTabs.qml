import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// The kind tabs; the strip scrolls sideways and fades out at its end.
Item {
    id: root
    required property DashboardViewModel viewModel
    readonly property var tabs: [
        { label: "All", nav: "all" }, { label: "Text", nav: "text" }, { label: "Image", nav: "images" },
        { label: "Screenshot", nav: "screenshots" }, { label: "Color", nav: "colors" }, { label: "Code", nav: "code" },
        { label: "Link", nav: "links" }, { label: "API Key", nav: "apiKeys" }, { label: "Password", nav: "passwords" },
        { label: "Email", nav: "emails" }, { label: "Phone", nav: "phones" }, { label: "Address", nav: "addresses" },
        { label: "Payment", nav: "payments" }
    ]

    implicitHeight: 38
    Accessible.role: Accessible.PageTabList
    Accessible.name: "Clip types"

    Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: Theme.divider }

    ListView {
        id: strip
        anchors.fill: parent
        orientation: ListView.Horizontal
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        model: root.tabs
        delegate: Item {
            id: tab
            required property var modelData
            readonly property bool current: root.viewModel.currentTab === modelData.nav
            width: label.implicitWidth + 20
            height: strip.height
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.label
            Accessible.selected: current
            Accessible.onPressAction: root.viewModel.selectTab(modelData.nav)
            HoverHandler { id: hover }
            TapHandler { onTapped: root.viewModel.selectTab(tab.modelData.nav) }
            Text {
                id: label
                anchors.centerIn: parent
                text: tab.modelData.label
                font.pixelSize: 13
                font.weight: tab.current ? Font.DemiBold : Font.Normal
                color: tab.current ? Theme.textPrimary : hover.hovered ? Theme.textSecondary : Theme.textMuted
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 6; rightMargin: 6 }
                height: 2
                radius: 1
                visible: tab.current
                color: Theme.accent
            }
        }
    }
    // The fade over the last 6 % of the strip, while more tabs lie beyond.
    Rectangle {
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom; bottomMargin: 1 }
        width: parent.width * 0.06
        visible: !strip.atXEnd
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(Theme.pageBackground.r, Theme.pageBackground.g, Theme.pageBackground.b, 0) }
            GradientStop { position: 1; color: Theme.pageBackground }
        }
    }
}
