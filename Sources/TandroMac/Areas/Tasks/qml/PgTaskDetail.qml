import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The open task or the new draft: title, notes, status, priority, due day, assignees and
// checklist. Fields the user may not change are shown but not editable.
Rectangle {
    id: root
    required property var store
    required property var page
    readonly property var task: page.current
    readonly property bool editAll: task.editAll ?? false
    readonly property bool isNew: task.isNew ?? false
    readonly property bool trashed: task.trashed ?? false
    readonly property color ink: PgPal.c2(0x16141F, 0xF5F5F5)
    readonly property color muted: PgPal.c2(0x6E7681, 0xD0D0D0)
    readonly property color field: PgPal.c2(0xFFFFFE, 0x232427)
    readonly property color edge: PgPal.c2(0xE6E4EE, 0x3D3E42)

    implicitWidth: 400
    color: PgPal.c2(0xFFFFFE, 0x1E1F22)
    Rectangle { width: 1; height: parent.height; color: root.edge }

    Connections {
        target: root.store
        function onFocusTitleChanged() { titleField.forceActiveFocus() }
    }
    ShAlert {
        id: question
        objectName: "taskQuestion"
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 20
        contentHeight: form.height
        clip: true
        ColumnLayout {
            id: form
            width: parent.width
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                PgText {
                    Layout.fillWidth: true
                    text: root.isNew ? qsTr("New task") : ((root.task.meetingTopic ?? "") ? qsTr("From ") + root.task.meetingTopic : "")
                    size: 12; weight: 400; rgb: 0x6E7681
                    elide: Text.ElideRight
                }
                PgText { text: root.store.flash; size: 12; weight: 400; rgb: 0x6E7681 }
                PgTaskSymButton {
                    visible: !root.isNew
                    symbol: "doc.on.doc"
                    tip: qsTr("Copy task text")
                    onClicked: root.store.copyTaskText(root.store.openId)
                }
                PgTaskSymButton {
                    visible: !root.isNew && (root.editAll || root.trashed)
                    objectName: "taskTrash"
                    symbol: "trash"
                    tip: root.trashed ? qsTr("Restore") : qsTr("Move to trash")
                    onClicked: root.store.action(root.store.openId, root.trashed ? "restore" : "trash")
                }
                PgTaskSymButton {
                    objectName: "taskDeleteForever"
                    visible: root.trashed && !root.isNew && root.task.editAll !== undefined
                    symbol: "xmark.circle.fill"
                    tip: qsTr("Delete forever")
                    onClicked: {
                        const id = root.store.openId;
                        question.ask(qsTr("Delete forever?"), root.page.deleteWords(root.task.title, false),
                                     [qsTr("Delete forever"), qsTr("Cancel")], (index) => {
                                         if (index === 0)
                                             root.store.deleteForever(id);
                                     });
                    }
                }
                PgTaskSymButton {
                    objectName: "taskClose"
                    symbol: "xmark"
                    tip: qsTr("Close")
                    onClicked: root.store.closePanel()
                }
            }
            TextArea {
                id: titleField
                objectName: "taskTitle"
                Layout.fillWidth: true
                placeholderText: qsTr("Task title")
                text: root.store.editTitle
                readOnly: !root.editAll
                wrapMode: TextEdit.Wrap
                font: PgLook.font(20, 600)
                color: root.ink
                background: null
                Keys.onReturnPressed: { root.store.commitTitle(true); event.accepted = true }
                onTextChanged: if (activeFocus && text !== root.store.editTitle) { root.store.editTitle = text; root.store.typed(true) }
                onActiveFocusChanged: {
                    root.store.setFocused(true, activeFocus);
                    if (!activeFocus)
                        root.store.commitTitle(true);
                }
            }
            RowLayout {
                spacing: 8
                PgText { text: qsTr("Status"); size: 13; weight: 400; rgb: 0x6E7681; Layout.preferredWidth: 80 }
                PgCombo {
                    objectName: "taskStatus"
                    model: [qsTr("To do"), qsTr("In progress"), qsTr("Done")]
                    currentIndex: root.task.status ?? 0
                    enabled: (root.task.editStatus ?? false) && !root.isNew
                    onActivated: index => root.store.setStatus(root.store.openId, index)
                }
            }
            RowLayout {
                spacing: 8
                PgText { text: qsTr("Priority"); size: 13; weight: 400; rgb: 0x6E7681; Layout.preferredWidth: 80 }
                PgCombo {
                    objectName: "taskPriority"
                    model: [qsTr("None"), qsTr("Low"), qsTr("Medium"), qsTr("High")]
                    currentIndex: root.task.priority ?? 0
                    enabled: root.editAll
                    onActivated: index => root.store.setPriority(index)
                }
            }
            RowLayout {
                spacing: 8
                PgText { text: qsTr("Due"); size: 13; weight: 400; rgb: 0x6E7681; Layout.preferredWidth: 80 }
                TextField {
                    objectName: "taskDue"
                    placeholderText: "YYYY-MM-DD"
                    text: root.task.dueText ?? ""
                    enabled: root.editAll
                    color: root.ink
                    placeholderTextColor: root.muted
                    background: Rectangle { color: root.field; border.color: root.edge; radius: 6 }
                    onEditingFinished: root.store.setDue(text)
                }
                PgText { text: root.task.due ?? ""; size: 12; weight: 400; rgb: (root.task.overdue ?? false) ? 0xC22826 : 0x6E7681 }
            }
            Flow {
                Layout.fillWidth: true
                visible: root.editAll
                spacing: 6
                Repeater {
                    model: [{key: "today", label: qsTr("Today")}, {key: "tomorrow", label: qsTr("Tomorrow")},
                            {key: "nextWeek", label: qsTr("Next week")}, {key: "", label: qsTr("No due date")}]
                    PgFlatStyle {
                        required property var modelData
                        objectName: "taskDueChoice:" + modelData.key
                        radius: 6
                        fill: root.field
                        leftPadding: 10; rightPadding: 10; topPadding: 4; bottomPadding: 4
                        Accessible.name: modelData.label
                        onClicked: root.store.setDue(root.page.dueChoice(modelData.key))
                        contentItem: PgText { text: modelData.label; size: 12; weight: 400; rgb: 0x16141F }
                    }
                }
            }
            PgText { text: qsTr("Assignees"); size: 13; weight: 400; rgb: 0x6E7681 }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: root.task.people ?? []
                    Row {
                        required property var modelData
                        spacing: 4
                        PgAvatar { name: modelData.name; size: 22 }
                        PgText { text: modelData.name; size: 13; weight: 400; rgb: 0x16141F; anchors.verticalCenter: parent.verticalCenter }
                        PgTaskSymButton {
                            visible: root.editAll
                            symbol: "xmark"; tip: qsTr("Remove ") + modelData.name; box: 22; symbolSize: 10
                            onClicked: root.store.unassign(modelData.id)
                        }
                    }
                }
                PgCombo {
                    objectName: "taskAssign"
                    visible: root.editAll
                    enabled: root.page.people.length > 0
                    displayText: qsTr("Assign…")
                    model: root.page.people
                    textRole: "name"
                    onActivated: index => root.store.assign(root.page.people[index].id)
                    onPressedChanged: if (pressed) root.store.peopleLoad()
                }
            }
            PgText { text: qsTr("Checklist"); size: 13; weight: 400; rgb: 0x6E7681 }
            Repeater {
                model: root.task.checklist ?? []
                RowLayout {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    CheckBox {
                        checked: modelData.done
                        enabled: root.editAll || (root.task.editStatus ?? false)
                        onClicked: root.store.toggleCheck(index)
                        Accessible.name: modelData.text
                    }
                    PgText { Layout.fillWidth: true; text: modelData.text; size: 13; weight: 400; rgb: 0x16141F; wrapMode: Text.Wrap }
                    PgTaskSymButton {
                        visible: root.editAll
                        symbol: "xmark"; tip: qsTr("Remove item"); box: 22; symbolSize: 10
                        onClicked: root.store.removeCheck(index)
                    }
                }
            }
            TextField {
                objectName: "taskCheckAdd"
                Layout.fillWidth: true
                visible: root.editAll
                placeholderText: qsTr("Add an item")
                color: root.ink
                placeholderTextColor: root.muted
                background: Rectangle { color: root.field; border.color: root.edge; radius: 6 }
                onAccepted: { root.store.addCheck(text); text = "" }
            }
            PgText { text: qsTr("Notes"); size: 13; weight: 400; rgb: 0x6E7681 }
            TextArea {
                objectName: "taskNotes"
                Layout.fillWidth: true
                Layout.minimumHeight: 90
                placeholderText: qsTr("Add notes")
                placeholderTextColor: root.muted
                text: root.store.editNotes
                readOnly: !root.editAll
                wrapMode: TextEdit.Wrap
                color: root.ink
                background: Rectangle { color: root.field; border.color: root.edge; radius: 6 }
                onTextChanged: if (activeFocus && text !== root.store.editNotes) { root.store.editNotes = text; root.store.typed(false) }
                onActiveFocusChanged: {
                    root.store.setFocused(false, activeFocus);
                    if (!activeFocus)
                        root.store.commitNotes();
                }
            }
        }
    }
}
