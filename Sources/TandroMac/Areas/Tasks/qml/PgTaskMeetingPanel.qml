import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The meeting's tasks menu: the host hands tasks to the class, a learner ticks theirs. Fixed
// dark colours, as the meeting window's other cards.
Rectangle {
    id: root
    required property string meetingId
    required property string topic
    required property bool canCreate
    required property var seats
    required property string prefillUserId
    readonly property color grey: TdxTheme.mtQuietInk
    readonly property color white: TdxRoles.mtInk

    PgTaskMeetingModel {
        id: panel
        store: PgTasks
        meetingId: root.meetingId
        topic: root.topic
        canCreate: root.canCreate
        seats: root.seats
        prefillUserId: root.prefillUserId
    }
    Component.onCompleted: {
        panel.shown();
        if (root.canCreate)
            box.forceActiveFocus();
    }

    width: 340
    implicitHeight: stack.height + 24
    radius: 9
    color: TdxTheme.mtMenu

    Column {
        id: stack
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 10
        Column {
            spacing: 2
            Text { text: qsTr("Tasks"); font: PgLook.font(16, 600); color: "white" }
            Text {
                visible: root.topic.length > 0
                width: stack.width
                text: qsTr("From this class: ") + root.topic
                font: PgLook.font(12, 400)
                color: root.grey
                elide: Text.ElideRight
            }
        }
        Row {
            visible: root.canCreate
            spacing: 8
            TextField {
                id: box
                objectName: "meetingTaskLine"
                width: stack.width - addButton.width - 8
                height: 30
                placeholderText: qsTr("Add a task for this class")
                text: panel.text
                color: root.white
                font: PgLook.font(13, 400)
                background: Rectangle { color: TdxRoles.mtField; border.color: TdxRoles.mtFieldLine; radius: 6 }
                onTextEdited: panel.text = text
                onAccepted: panel.add()
            }
            PgFlatStyle {
                id: addButton
                objectName: "meetingTaskAdd"
                radius: 6
                fill: TdxTheme.brand
                leftPadding: 14; rightPadding: 14; topPadding: 5; bottomPadding: 5
                Accessible.name: qsTr("Add")
                onClicked: panel.add()
                contentItem: Text { text: qsTr("Add"); font: PgLook.font(14, 600); color: "white" }
            }
        }
        Row {
            visible: root.canCreate
            spacing: 8
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Assign to"); font: PgLook.font(12, 400); color: root.grey }
            PgFlatStyle {
                id: assignButton
                objectName: "meetingTaskAssign"
                radius: 6
                fill: TdxRoles.mtQuietButton
                leftPadding: 10; rightPadding: 8; topPadding: 4; bottomPadding: 4
                Accessible.name: panel.chosenLabel
                onClicked: assignMenu.opened ? assignMenu.close() : assignMenu.open()
                contentItem: Row {
                    spacing: 6
                    Text { text: panel.chosenLabel; font: PgLook.font(12.5, 400); color: root.white; elide: Text.ElideRight; width: Math.min(implicitWidth, 220) }
                    ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.down"; size: 10; color: root.white }
                }
                ShFitPopup {
                    id: assignMenu
                    anchorItem: assignButton
                    gap: 0
                    width: 260
                    padding: 4
                    background: Rectangle { color: TdxTheme.mtMenu }
                    contentItem: Column {
                        Repeater {
                            model: panel.assignRows
                            Column {
                                id: person
                                required property string personId
                                required property string label
                                required property bool current
                                required property int index
                                Rectangle { visible: index === 1; width: 252; height: 9; color: "transparent"
                                    Rectangle { y: 4; width: parent.width; height: 1; color: TdxRoles.mtDivider } }
                                PgFlatStyle {
                                    objectName: "meetingTaskAssignRow:" + person.label
                                    radius: 4
                                    fill: "transparent"
                                    width: 252
                                    height: 32
                                    Accessible.name: person.label
                                    onClicked: { panel.choose(person.personId); assignMenu.close() }
                                    contentItem: Row {
                                        leftPadding: 10
                                        spacing: 8
                                        ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "checkmark"; size: 11; color: "white"; opacity: person.current ? 1 : 0 }
                                        Text { anchors.verticalCenter: parent.verticalCenter; text: person.label; font: PgLook.font(14, 400); color: "white" }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Text {
            width: stack.width
            wrapMode: Text.Wrap
            font: PgLook.font(root.canCreate ? 11 : 12, 400)
            color: root.grey
            text: root.canCreate ? qsTr("Tip: \"Read chapter 3 friday !high\" sets the due date and priority.")
                                 : qsTr("Tasks your teacher gave you in this class. Tick one when it is done.")
        }
        Text {
            objectName: "meetingTaskNote"
            visible: text.length > 0
            width: stack.width
            wrapMode: Text.Wrap
            font: PgLook.font(12, 400)
            color: TdxRoles.mtWarnInk
            text: panel.noteText
        }
        Rectangle { width: stack.width; height: 1; color: TdxRoles.mtDivider }
        ScrollView {
            width: stack.width
            height: Math.min(rows.implicitHeight, 340)
            clip: true
            Column {
                id: rows
                width: stack.width
                Text {
                    objectName: "meetingTaskMessage"
                    visible: panel.areaText.length > 0
                    width: stack.width
                    wrapMode: Text.Wrap
                    font: PgLook.font(13, 400)
                    color: panel.areaError ? TdxTheme.mtDanger : root.grey
                    text: panel.areaText
                }
                Repeater {
                    model: panel.rows
                    Row {
                        id: task
                        required property string taskId
                        required property string title
                        required property bool done
                        required property string meta
                        required property bool overdue
                        required property bool canCheck
                        required property string tip
                        topPadding: 6; bottomPadding: 6; leftPadding: 2
                        Item {
                            width: 34
                            height: 28
                            PgFlatStyle {
                                objectName: "meetingTaskTick:" + task.title
                                width: 28
                                height: 28
                                radius: 14
                                fill: "transparent"
                                enabled: task.canCheck
                                Accessible.name: task.tip
                                ToolTip.visible: hovered
                                ToolTip.text: task.tip
                                onClicked: panel.tick(task.taskId)
                                contentItem: Item {
                                    ShSymbol {
                                        anchors.centerIn: parent
                                        name: task.done ? "checkmark.circle.fill" : "circle"
                                        size: 18
                                        color: task.done ? TdxRoles.mtDoneMark : TdxRoles.mtOpenMark
                                    }
                                }
                            }
                        }
                        Column {
                            width: stack.width - 40
                            spacing: 2
                            Text { width: parent.width; text: task.title; wrapMode: Text.Wrap; font: PgLook.font(14, 400); color: task.done ? root.grey : root.white }
                            Text { visible: text.length > 0; width: parent.width; text: task.meta; wrapMode: Text.Wrap; font: PgLook.font(12, 400); color: task.overdue ? TdxTheme.mtDanger : root.grey }
                        }
                    }
                }
            }
        }
    }
}
