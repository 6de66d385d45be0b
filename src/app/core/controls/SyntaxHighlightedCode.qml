import QtQuick
import Copyloom.Controls

// Code in its language's colours on the code background: selectable, or cut to `lineLimit`
// lines with an ellipsis (0: no limit, clipped to the frame).
Rectangle {
    id: root

    property string code
    property string language
    property int lineLimit: 0
    property bool selectable: false
    property real fontSize: 13 * Theme.fontScale
    property bool dark: Theme.dark
    readonly property bool highlighted: highlighting.highlighted

    implicitWidth: edit.implicitWidth + 2 * edit.anchors.margins
    implicitHeight: edit.implicitHeight + 2 * edit.anchors.margins
    color: Theme.codeBackground
    border.width: 1
    border.color: Theme.border
    radius: 8
    clip: true

    Accessible.role: Accessible.StaticText
    Accessible.name: root.language ? qsTr("%1 code").arg(root.language) : qsTr("Code")
    Accessible.description: root.code

    TextEdit {
        id: edit
        anchors.fill: parent
        anchors.margins: 12
        readOnly: true
        selectByMouse: root.selectable
        activeFocusOnPress: root.selectable
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.NoWrap
        color: highlighting.defaultColour
        selectionColor: root.dark ? "#2C3850" : "#DDE8FA"
        selectedTextColor: color
        font.family: Theme.monoFontFamily
        font.pixelSize: root.fontSize

        CodeHighlighting {
            id: highlighting
            document: edit.textDocument
            code: root.code
            language: root.language
            lineLimit: root.selectable ? 0 : root.lineLimit
            dark: root.dark
        }
    }
}
