import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// The dashboard's root view: the newest clips, live.
Rectangle {
    id: root
    objectName: "copyloomApp"
    // The clip list model the host hands over.
    required property var clips

    color: Theme.pageBackground

    Text {
        id: title
        anchors { left: parent.left; top: parent.top; margins: 24 }
        text: "Copyloom"
        font.pixelSize: 24
        font.weight: Font.DemiBold
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Text {
        anchors.centerIn: parent
        visible: clipList.count === 0
        text: "Copy something and it shows up here."
        font.pixelSize: 15
        color: Theme.textSecondary
    }

    ListView {
        id: clipList
        objectName: "recentClipList"
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: parent.bottom; margins: 24 }
        clip: true
        spacing: 8
        model: root.clips
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: "Clips"
        T.ScrollBar.vertical: LmScrollBar {}

        delegate: ClipRow {
            width: ListView.view.width
        }
    }
}
