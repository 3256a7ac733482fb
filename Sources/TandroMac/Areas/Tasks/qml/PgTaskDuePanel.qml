import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The due date's quick choices, a month calendar and a time of day in half hours. It only
// makes the new due text; the host writes it.
Column {
    id: root
    required property var page
    required property string due
    signal setDue(string due)

    readonly property color ink: TdxRoles.pageInk
    readonly property color muted: TdxRoles.taskMutedInk
    readonly property color accent: TdxRoles.pageAccent
    readonly property color danger: TdxRoles.formErrorInk
    readonly property color hairline: TdxRoles.taskEdge
    readonly property bool timed: root.page.hasUsableTime(due)
    readonly property string baseDay: due.length > 0 ? root.page.dueWithoutTime(due) : PgTaskCal.todayText()

    padding: 12
    spacing: 10

    component Chip: PgFlatStyle {
        id: chip
        required property string label
        property bool warn: false
        radius: 14
        fill: PgLook.clear()
        implicitHeight: 28
        leftPadding: 10
        rightPadding: 10
        Accessible.name: label
        contentItem: Text {
            verticalAlignment: Text.AlignVCenter
            text: chip.label
            font: PgLook.font(12.5, 400)
            color: chip.warn ? root.danger : root.ink
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: PgLook.clear()
            border.color: root.hairline
            border.width: 1
        }
    }

    Text {
        text: qsTr("Due date")
        font: PgLook.font(14, 600)
        color: root.ink
    }
    Row {
        spacing: 6
        Chip { objectName: "taskDueChoice:today"; label: qsTr("Today"); onClicked: root.setDue(root.page.dueForChip(root.due, "today")) }
        Chip { objectName: "taskDueChoice:tomorrow"; label: qsTr("Tomorrow"); onClicked: root.setDue(root.page.dueForChip(root.due, "tomorrow")) }
        Chip { objectName: "taskDueChoice:nextWeek"; label: qsTr("Next week"); onClicked: root.setDue(root.page.dueForChip(root.due, "nextWeek")) }
        Chip {
            objectName: "taskDueChoice:clear"
            visible: root.due.length > 0
            label: qsTr("Clear")
            warn: true
            onClicked: root.setDue("")
        }
    }
    PgTaskMonth {
        id: month
        objectName: "taskDueMonth"
        selected: root.baseDay
        onPick: (day) => root.setDue(root.page.dueForDay(root.due, day))
    }
    Row {
        width: month.width
        ShSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "clock"
            size: 14
            color: root.muted
        }
        Item { width: 8; height: 1 }
        PgFlatStyle {
            id: timeButton
            objectName: "taskDueTime"
            radius: 6
            fill: PgLook.clear()
            implicitHeight: 28
            leftPadding: 8
            rightPadding: 8
            Accessible.name: qsTr("Due time")
            ToolTip.visible: hovered && Window.window !== null
            ToolTip.text: qsTr("Due time")
            ToolTip.delay: 500
            onClicked: times.visible ? times.close() : times.open()
            contentItem: Text {
                verticalAlignment: Text.AlignVCenter
                text: root.page.timeButton(root.due)
                font: PgLook.font(12.5, 400)
                color: root.ink
            }
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: PgLook.clear()
                border.color: root.hairline
                border.width: 1
            }
            ShFitPopup {
                id: times
                margins: 8
                objectName: "taskDueTimes"
                padding: 0
                background: null
                ScrollView {
                    implicitWidth: 140
                    implicitHeight: 320
                    clip: true
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                    PgMenuList {
                        objectName: "taskDueTimeList"
                        width: 140
                        icons: false
                        entries: root.page.timeTitles.map((title, i) => ({
                            id: 14 + i,
                            title: title,
                            action: () => root.setDue(root.page.dueForSlot(root.due, 14 + i))
                        }))
                        onDismiss: times.close()
                    }
                }
            }
        }
        Item { width: parent.width - x - removeTime.width; height: 1 }
        PgFlatStyle {
            id: removeTime
            objectName: "taskDueRemoveTime"
            visible: root.timed
            radius: 6
            fill: PgLook.clear()
            implicitHeight: 28
            leftPadding: 8
            rightPadding: 8
            Accessible.name: qsTr("Remove time")
            onClicked: root.setDue(root.page.dueWithoutTime(root.due))
            contentItem: Text {
                verticalAlignment: Text.AlignVCenter
                text: qsTr("Remove time")
                font: PgLook.font(12.5, 400)
                color: root.accent
            }
        }
    }
}
