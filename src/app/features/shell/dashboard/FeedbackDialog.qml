import QtQuick
import QtQuick.Templates as T
import QtQuick.Dialogs
import Copyloom.Controls
import Copyloom.Dashboard

// "Share Feedback": the kind of feedback, a subject and a body with simple formatting, files to
// attach; Submit hands it all to the user's mail client.
LmDialogFrame {
    id: root
    // Where the mail goes; empty leaves the recipient to the user.
    property string address: ""

    title: "Share Feedback"
    implicitWidth: 520
    onOpened: { form.reset(); form.address = root.address; subjectField.forceActiveFocus() }

    FeedbackForm {
        id: form
        onSubmitted: root.close()
    }

    // The type: one of three, its label also the subject's prefix.
    Row {
        spacing: 6
        Accessible.role: Accessible.PageTabList
        Accessible.name: "Feedback type"
        Repeater {
            model: ["feature", "bug", "ux"]
            LmButton {
                required property string modelData
                required property int index
                objectName: "feedbackType_" + modelData
                text: form.typeLabels[index]
                tone: form.type === modelData ? LmButton.Active : LmButton.Secondary
                onClicked: form.type = modelData
            }
        }
    }

    TextLineField {
        id: subjectField
        objectName: "feedbackSubject"
        width: parent.width
        accessibleName: "Subject"
        placeholderText: "Short summary"
        text: form.subject
        onTextEdited: form.subject = text
    }

    Column {
        width: parent.width
        spacing: 6
        Row {
            spacing: 4
            Repeater {
                model: [{ action: "bold", label: "B", tip: "Bold" }, { action: "italic", label: "I", tip: "Italic" },
                        { action: "bullets", label: "•", tip: "Bullet list" }, { action: "numbers", label: "1.", tip: "Numbered list" }]
                LmButton {
                    required property var modelData
                    buttonHeight: 26
                    text: modelData.label
                    toolTipText: modelData.tip
                    Accessible.name: modelData.tip
                    focusPolicy: Qt.NoFocus
                    onClicked: {
                        const result = form.format(modelData.action, bodyField.text, bodyField.selectionStart, bodyField.selectionEnd)
                        form.body = result.text
                        bodyField.forceActiveFocus()
                        bodyField.select(result.selectionStart, result.selectionEnd)
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 150
            radius: 9
            color: Theme.inputFill
            border.width: bodyField.activeFocus ? 1.5 : 1
            border.color: bodyField.activeFocus ? Theme.accent : Theme.border
            Flickable {
                id: bodyFlick
                anchors { fill: parent; margins: 1 }
                clip: true
                contentHeight: bodyField.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                T.TextArea {
                    id: bodyField
                    objectName: "feedbackBody"
                    width: bodyFlick.width
                    padding: 11
                    wrapMode: TextEdit.Wrap
                    text: form.body
                    onTextChanged: if (text !== form.body) form.body = text
                    placeholderText: "What happened? What did you expect? Add steps, context, or ideas."
                    placeholderTextColor: Theme.textMuted
                    color: Theme.textPrimary
                    selectionColor: Theme.accentTint
                    selectedTextColor: Theme.textPrimary
                    font.pixelSize: 14
                    Accessible.role: Accessible.EditableText
                    Accessible.name: "Feedback"
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y < bodyFlick.contentY)
                            bodyFlick.contentY = cursorRectangle.y
                        else if (cursorRectangle.y + cursorRectangle.height > bodyFlick.contentY + bodyFlick.height)
                            bodyFlick.contentY = cursorRectangle.y + cursorRectangle.height - bodyFlick.height
                    }
                }
            }
        }
    }

    // Files to attach: any type, several at once, each removable.
    T.AbstractButton {
        id: attachArea
        objectName: "feedbackAttach"
        width: parent.width
        height: 44
        Accessible.role: Accessible.Button
        Accessible.name: "Attach files"
        Accessible.description: "Screenshots, logs, archives, documents, or any file type"
        onClicked: fileDialog.open()
        background: Rectangle {
            radius: 9
            color: attachArea.hovered ? Theme.subtleFill : "transparent"
            border.color: attachArea.visualFocus ? Theme.accent : Theme.border
            border.width: attachArea.visualFocus ? 1.5 : 1
        }
        contentItem: Row {
            spacing: 8
            leftPadding: 12
            LmIcon { anchors.verticalCenter: parent.verticalCenter; name: "plus"; color: Theme.textSecondary; size: 14 }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Screenshots, logs, archives, documents, or any file type"
                font.pixelSize: 13
                color: Theme.textSecondary
            }
        }
    }
    Flow {
        width: parent.width
        spacing: 6
        visible: form.attachments.length > 0
        Repeater {
            model: form.attachments
            Rectangle {
                required property string modelData
                required property int index
                readonly property string fileName: modelData.substring(modelData.lastIndexOf("/") + 1)
                height: 26
                width: Math.min(chipLabel.implicitWidth + 40, root.availableWidth)
                radius: 13
                color: Theme.subtleFill
                Text {
                    id: chipLabel
                    anchors { left: parent.left; leftMargin: 10; right: removeChip.left; verticalCenter: parent.verticalCenter }
                    text: parent.fileName
                    elide: Text.ElideMiddle
                    font.pixelSize: 12
                    color: Theme.textPrimary
                }
                LmButton {
                    id: removeChip
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    buttonHeight: 22
                    iconName: "close"
                    toolTipText: "Remove " + parent.fileName
                    onClicked: form.removeAttachment(parent.index)
                }
            }
        }
    }

    Text {
        objectName: "feedbackError"
        width: parent.width
        visible: form.error.length > 0
        text: form.error
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.dangerText
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Row {
        x: parent.width - width
        spacing: 8
        LmButton { objectName: "cancelButton"; text: "Cancel"; onClicked: root.close() }
        LmButton {
            objectName: "submitFeedbackButton"
            text: form.busy ? "Submitting..." : "Submit Feedback"
            tone: LmButton.Primary
            enabled: !form.busy
            onClicked: form.submit()
        }
    }

    FileDialog {
        id: fileDialog
        title: "Attach Files"
        fileMode: FileDialog.OpenFiles
        onAccepted: form.addAttachments(selectedFiles)
    }
}
