import QtQuick
import Copyloom.Controls

// A link card's body: while its preview is fetched, grey bars where the image and text will
// be; then the preview image (when the page names one), its title and description; and always
// the domain and the address.
Item {
    id: root
    property bool loading: false
    property string address
    property string domain
    property string previewTitle
    property string description
    property string imageUrl
    property real fontScale: 1
    // Wide: the image at the left of the text, else above it.
    property bool wide: false

    readonly property bool hasImage: imageUrl.length > 0 && image.status !== Image.Error

    Rectangle {
        id: imageFrame
        visible: root.loading || root.hasImage
        x: 0
        y: 0
        width: root.wide ? Math.min(root.width * 0.4, 280) : root.width
        height: root.wide ? root.height : Math.min(root.height * 0.5, 96)
        radius: 8
        color: Theme.subtleFill
        clip: true
        Image {
            id: image
            anchors.fill: parent
            visible: !root.loading
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: 720
            source: root.imageUrl
            Accessible.ignored: true
        }
        SequentialAnimation on opacity {
            running: root.loading
            loops: Animation.Infinite
            NumberAnimation { to: 0.55; duration: 700; easing.type: Easing.InOutQuad }
            NumberAnimation { to: 1; duration: 700; easing.type: Easing.InOutQuad }
        }
    }

    Column {
        id: text
        x: root.wide && imageFrame.visible ? imageFrame.width + 14 : 0
        y: !root.wide && imageFrame.visible ? imageFrame.height + 10 : 0
        width: root.width - x
        spacing: 5

        // Skeleton bars while loading.
        Repeater {
            model: root.loading ? 2 : 0
            Rectangle {
                required property int index
                objectName: "linkSkeleton"
                width: text.width * (index === 0 ? 0.8 : 0.55)
                height: 10
                radius: 5
                color: Theme.subtleFill
                Accessible.role: Accessible.StaticText
                Accessible.name: index === 0 ? "Loading link preview" : ""
                Accessible.ignored: index !== 0
            }
        }
        Text {
            width: parent.width
            visible: !root.loading && root.previewTitle.length > 0
            text: root.previewTitle
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 14 * root.fontScale
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        Text {
            width: parent.width
            visible: !root.loading && root.description.length > 0
            text: root.description
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12.5 * root.fontScale
            color: Theme.textSecondary
        }
        Text {
            width: parent.width
            visible: root.domain.length > 0
            text: root.domain
            elide: Text.ElideRight
            font.pixelSize: 12 * root.fontScale
            font.weight: Font.DemiBold
            color: Theme.textSecondary
        }
        Text {
            width: parent.width
            text: root.address
            wrapMode: Text.WrapAnywhere
            maximumLineCount: root.previewTitle.length > 0 || root.loading ? 1 : 3
            elide: Text.ElideRight
            font.pixelSize: 12 * root.fontScale
            color: Theme.accentText
        }
    }
}
