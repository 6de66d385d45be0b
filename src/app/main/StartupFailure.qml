import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Shown instead of the dashboard when start-up fails; `failure` is the StartupFailureView.
FocusScope {
    id: root
    required property QtObject failure
    objectName: "startupFailure"
    Accessible.role: Accessible.Dialog
    Accessible.name: "Copyloom could not start"

    Rectangle {
        anchors.fill: parent
        color: "#f6f5f2"
    }

    ColumnLayout {
        anchors { fill: parent; margins: 32 }
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: root.failure.what
            wrapMode: Text.Wrap
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: "#2b2a28"
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        TextEdit {
            Layout.fillWidth: true
            text: root.failure.file
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font.family: "monospace"
            font.pixelSize: 13
            color: "#2b2a28"
            Accessible.name: "File: " + root.failure.file
        }
        Text {
            Layout.fillWidth: true
            text: root.failure.detail
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: "#6b6862"
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            visible: root.failure.actionError.length > 0
            text: root.failure.actionError
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: "#b3261e"
            Accessible.name: text
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Button {
                id: moveAside
                visible: root.failure.canMoveAside
                focus: root.failure.canMoveAside
                text: "Move the damaged file aside and start fresh"
                Accessible.name: text
                onClicked: root.failure.moveAsideAndStartFresh()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            Button {
                focus: !root.failure.canMoveAside
                text: "Quit"
                Accessible.name: text
                onClicked: root.failure.quit()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
