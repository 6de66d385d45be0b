import QtQuick
import Copyloom.Controls
import Copyloom.Dashboard

// "Filter by Date": a month calendar; Save hands over the range in order.
LmDialogFrame {
    id: root
    signal chosen(date start, date end)
    readonly property alias picker: picker

    title: "Filter by Date"
    implicitWidth: 360

    function openWith(start: date, end: date) {
        picker.openRange(start, end)
        open()
    }

    DateRangePicker { id: picker }

    Text {
        objectName: "dateStatus"
        width: parent.width
        text: picker.status
        font.pixelSize: 13
        color: Theme.textSecondary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item {
        width: parent.width
        height: 30
        LmButton {
            objectName: "previousMonth"
            anchors.left: parent.left
            buttonHeight: 28
            iconName: "chevron-right"
            rotation: 180
            enabled: picker.canGoBack
            toolTipText: "Previous month"
            onClicked: picker.previousMonth()
        }
        Text {
            objectName: "monthTitle"
            anchors.centerIn: parent
            text: picker.monthTitle
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        LmButton {
            objectName: "nextMonth"
            anchors.right: parent.right
            buttonHeight: 28
            iconName: "chevron-right"
            enabled: picker.canGoForward
            toolTipText: "Next month"
            onClicked: picker.nextMonth()
        }
    }
    Grid {
        id: calendar
        columns: 7
        width: parent.width
        readonly property real cell: width / 7
        Repeater {
            model: ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"]
            Text {
                required property string modelData
                width: calendar.cell
                height: 24
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.textMuted
            }
        }
        Repeater {
            model: picker.days
            Item {
                id: day
                required property var modelData
                width: calendar.cell
                height: 34
                Rectangle {
                    anchors { fill: parent; topMargin: 2; bottomMargin: 2 }
                    visible: day.modelData.inRange
                    color: Theme.accentTint
                    radius: day.modelData.isStart || day.modelData.isEnd ? height / 2 : 0
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 30; height: 30; radius: 15
                    visible: day.modelData.isStart || day.modelData.isEnd
                    color: Theme.accentFill
                }
                Text {
                    anchors.centerIn: parent
                    visible: day.modelData.inMonth
                    text: day.modelData.day
                    font.pixelSize: 13
                    font.weight: day.modelData.isToday ? Font.Bold : Font.Normal
                    color: day.modelData.isStart || day.modelData.isEnd ? Theme.textOnAccent
                         : day.modelData.enabled ? Theme.textPrimary : Theme.textMuted
                    opacity: day.modelData.enabled ? 1 : 0.45
                }
                TapHandler {
                    enabled: day.modelData.enabled
                    onTapped: picker.pickDay(day.modelData.date)
                }
                Accessible.role: Accessible.Button
                Accessible.name: day.modelData.inMonth ? Qt.formatDate(day.modelData.date, "MMMM d, yyyy") : ""
                Accessible.ignored: !day.modelData.inMonth
                Accessible.onPressAction: if (day.modelData.enabled) picker.pickDay(day.modelData.date)
            }
        }
    }
    Item {
        width: parent.width
        height: 32
        LmButton {
            objectName: "clearDates"
            visible: picker.hasStart
            text: "Clear"
            onClicked: picker.clear()
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            LmButton { objectName: "cancelButton"; text: "Cancel"; onClicked: root.close() }
            LmButton {
                objectName: "saveButton"
                text: "Save"
                tone: LmButton.Primary
                enabled: picker.hasStart
                onClicked: { root.close(); root.chosen(picker.startTime, picker.endTime) }
            }
        }
    }
}
