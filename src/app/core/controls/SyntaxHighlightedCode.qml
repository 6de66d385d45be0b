import QtQuick
import QtQuick.Templates as T
import Copyloom.Controls

// Code in its language's colours on the code background: cut to `lineLimit` lines with an
// ellipsis (0: no limit, clipped to the frame), or, when `selectable`, scrolled, selected with the
// mouse and copied with the usual keys (copy with nothing selected copies all of it). Only the
// lines in view are laid out, so a long clip never holds up the window. It scrolls itself: its
// implicit height stops at `maximumImplicitLines` lines.
Rectangle {
    id: root

    property string code
    property string language
    property int lineLimit: 0
    property bool selectable: false
    property real fontSize: 13 * Theme.fontScale
    property bool dark: Theme.dark
    property int maximumImplicitLines: 200
    readonly property bool highlighted: lines.highlighted
    readonly property real lineHeight: Math.ceil(fontMetrics.height * 1.6)
    readonly property real columnWidth: columnMetrics.advanceWidth / columnMetrics.text.length
    readonly property int padding: 12

    implicitWidth: lines.columns * columnWidth + 2 * padding
    implicitHeight: Math.min(lines.count, maximumImplicitLines) * lineHeight + 2 * padding
    color: Theme.codeBackground
    border.width: 1
    border.color: Theme.border
    radius: 8
    clip: true
    activeFocusOnTab: selectable

    Accessible.role: Accessible.StaticText
    Accessible.name: root.language ? qsTr("%1 code").arg(root.language) : qsTr("Code")
    Accessible.description: root.code

    Keys.onPressed: (event) => {
        if (!root.selectable)
            return
        if (event.matches(StandardKey.Copy)) {
            lines.copy()
            event.accepted = true
        } else if (event.matches(StandardKey.SelectAll)) {
            lines.selectAll()
            event.accepted = true
        } else if (event.key === Qt.Key_Escape && lines.hasSelection) {
            lines.clearSelection()
            event.accepted = true
        }
    }

    CodeLines {
        id: lines
        code: root.code
        language: root.language
        lineLimit: root.selectable ? 0 : root.lineLimit
        dark: root.dark
    }

    FontMetrics {
        id: fontMetrics
        font.family: Theme.monoFontFamily
        font.pixelSize: root.fontSize
    }

    TextMetrics {
        id: columnMetrics
        font: fontMetrics.font
        text: "0000000000"
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: root.padding
        model: lines
        clip: true
        reuseItems: true
        interactive: root.selectable
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded
        contentWidth: Math.max(width, lines.columns * root.columnWidth)
        T.ScrollBar.vertical: LmScrollBar { id: verticalBar }
        T.ScrollBar.horizontal: LmScrollBar { id: horizontalBar }

        delegate: Item {
            id: row
            required property string styledText
            required property int selectionStart
            required property int selectionEnd
            width: ListView.view.contentWidth
            height: root.lineHeight

            Rectangle {
                visible: row.selectionStart >= 0
                x: row.selectionStart * root.columnWidth
                width: (row.selectionEnd - row.selectionStart) * root.columnWidth
                height: parent.height
                color: root.dark ? "#2C3850" : "#DDE8FA"
            }

            Text {
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.StyledText
                text: row.styledText
                color: lines.defaultColour
                font: fontMetrics.font
            }
        }
    }

    // Selects from where the button went down to where the pointer is; the wheel and the scroll
    // bars stay the list's.
    MouseArea {
        property int anchorPosition: 0

        function positionAt(mouse) {
            const row = Math.floor((mouse.y + list.contentY - list.originY) / root.lineHeight)
            return lines.positionAt(row, (mouse.x + list.contentX - list.originX) / root.columnWidth)
        }

        anchors.fill: list
        anchors.rightMargin: verticalBar.visible ? verticalBar.width : 0
        anchors.bottomMargin: horizontalBar.visible ? horizontalBar.height : 0
        enabled: root.selectable
        cursorShape: Qt.IBeamCursor
        onPressed: (mouse) => {
            root.forceActiveFocus()
            anchorPosition = positionAt(mouse)
            lines.select(anchorPosition, anchorPosition)
        }
        onPositionChanged: (mouse) => lines.select(anchorPosition, positionAt(mouse))
    }

    LmFocusRing {
        anchors.margins: 0
        radius: root.radius
        visible: root.activeFocus && root.selectable
    }
}
