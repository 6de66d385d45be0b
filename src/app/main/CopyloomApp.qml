import QtQuick
import QtQuick.Controls

// The dashboard's root view: the newest clips, live.
Rectangle {
    id: root
    objectName: "copyloomApp"
    color: "#f6f5f2"

    Text {
        id: title
        anchors { left: parent.left; top: parent.top; margins: 24 }
        text: "Copyloom"
        font.pixelSize: 24
        font.weight: Font.DemiBold
        color: "#2b2a28"
    }

    Text {
        anchors.centerIn: parent
        visible: clipList.count === 0
        text: "Copy something and it shows up here."
        font.pixelSize: 15
        color: "#8a8782"
    }

    ListView {
        id: clipList
        objectName: "recentClipList"
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: parent.bottom; margins: 24 }
        clip: true
        spacing: 8
        model: recentClips
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            required property string label
            required property string displayText
            required property var sourceApp
            width: ListView.view.width
            height: 56
            radius: 10
            color: "#ffffff"
            border.color: "#e6e3de"

            Rectangle {
                id: chip
                anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                width: chipText.implicitWidth + 16
                height: 24
                radius: 12
                color: "#eef2fb"
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: label
                    font.pixelSize: 12
                    color: "#2563eb"
                }
            }
            Text {
                anchors { left: chip.right; leftMargin: 12; right: source.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                text: displayText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                color: "#2b2a28"
            }
            Text {
                id: source
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                text: sourceApp ?? ""
                font.pixelSize: 12
                color: "#8a8782"
            }
        }
    }
}
