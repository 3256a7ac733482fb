import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The open task or the new draft: a bar to complete, star and manage it, then title, notes,
// status, priority, due day, assignees and checklist, and a line on who made it and when.
// Fields the user may not change are shown but not editable.
Rectangle {
    id: root
    required property var store
    required property var page
    readonly property var task: page.current
    readonly property bool editAll: task.editAll ?? false
    readonly property bool isNew: task.isNew ?? false
    readonly property bool trashed: task.trashed ?? false
    readonly property bool present: task.valid
    readonly property bool done: task.done ?? false
    readonly property color ink: TdxRoles.pageInk
    readonly property color muted: TdxRoles.taskMutedInk
    readonly property color field: TdxRoles.taskFieldFill
    readonly property color edge: TdxRoles.taskEdge
    readonly property color accent: TdxRoles.pageAccent
    readonly property var statusNames: [qsTr("To do"), qsTr("In progress"), qsTr("Done")]
    readonly property var priorityNames: [qsTr("None"), qsTr("Low"), qsTr("Medium"), qsTr("High")]

    implicitWidth: 400
    color: TdxRoles.taskDetailFill
    Rectangle { width: 1; height: parent.height; color: root.edge }

    Connections {
        target: root.store
        function onFocusTitleChanged() { titleField.forceActiveFocus() }
        function onFocusNotesChanged() { notesField.forceActiveFocus() }
    }

    // The More menu: copying for everyone; the trash and deleting only for the owner.
    function moreEntries() {
        const id = root.store.openId;
        const out = [{ id: 0, title: qsTr("Copy task text"), action: () => root.store.copyTaskText(id) }];
        if (!(root.task.owner ?? false))
            return out;
        out.push({ id: 1, title: "", separator: true });
        if (root.trashed) {
            out.push({ id: 2, title: qsTr("Restore"), action: () => root.store.action(id, "restore") });
            const title = root.task.title;
            out.push({ id: 3, title: qsTr("Delete forever"), danger: true, action: () => {
                question.ask(qsTr("Delete forever?"), root.page.deleteWords(title, false),
                             [qsTr("Delete forever"), qsTr("Cancel")], (index) => {
                                 if (index === 0)
                                     root.store.deleteForever(id);
                             });
            } });
        } else {
            out.push({ id: 2, title: qsTr("Move to trash"), danger: true, action: () => {
                root.store.action(id, "trash");
                root.store.closePanel();
            } });
        }
        return out;
    }
    ShAlert {
        id: question
        objectName: "taskQuestion"
    }

    // No task to show: the list is still on its way, or the open task went away meanwhile.
    Item {
        visible: !root.present
        anchors.fill: parent
        PgTaskSymButton {
            objectName: "taskGoneClose"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            symbol: "xmark"
            symbolSize: 14
            tip: qsTr("Close (Esc)")
            onClicked: root.store.closePanel()
        }
        PgText {
            anchors.centerIn: parent
            text: root.store.loaded ? qsTr("This task is no longer available.") : qsTr("Loading\u2026")
            size: 13; weight: 400; color: root.muted
        }
    }

    ColumnLayout {
        visible: root.present
        anchors.fill: parent
        anchors.leftMargin: 1
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.leftMargin: 12
            Layout.rightMargin: 8
            Layout.bottomMargin: 8
            spacing: 0
            PgText {
                visible: root.isNew
                Layout.leftMargin: 6
                text: qsTr("New task")
                size: 15; weight: 600; color: root.ink
            }
            PgFlatStyle {
                id: doneButton
                objectName: "taskDone"
                visible: !root.isNew
                enabled: root.task.editStatus ?? false
                radius: 16
                fill: root.done ? TdxRoles.taskDoneFill : PgLook.clear()
                implicitHeight: 32
                leftPadding: 10
                rightPadding: 12
                readonly property string tip: root.done ? qsTr("Mark as not done") : qsTr("Mark complete")
                Accessible.name: tip
                ToolTip.visible: hovered && Window.window !== null
                ToolTip.text: tip
                ToolTip.delay: 500
                onClicked: root.store.action(root.store.openId, root.done ? "undone" : "done")
                contentItem: Row {
                    spacing: 8
                    ShSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.done ? "checkmark.circle.fill" : "checkmark.circle"
                        size: 16
                        color: root.done ? root.accent : root.muted
                    }
                    PgText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.done ? qsTr("Completed") : qsTr("Mark complete")
                        size: 13; weight: 600
                        color: root.done ? root.accent : root.ink
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: "transparent"
                    border.width: 1
                    border.color: root.done ? root.accent : root.edge
                }
            }
            Item { Layout.fillWidth: true }
            PgTaskSymButton {
                objectName: "taskStar"
                visible: !root.isNew
                symbol: root.task.starred ? "star.fill" : "star"
                symbolSize: 16
                ink: root.task.starred ? TdxRoles.taskStarInk : root.muted
                tip: root.task.starred ? qsTr("Unstar") : qsTr("Star")
                onClicked: root.store.action(root.store.openId, root.task.starred ? "unstar" : "star")
            }
            PgTaskSymButton {
                id: moreButton
                objectName: "taskMore"
                visible: !root.isNew
                Layout.leftMargin: 2
                symbol: "ellipsis"
                symbolSize: 16
                tip: qsTr("More")
                onClicked: moreMenu.visible ? moreMenu.close() : moreMenu.open()
                Popup {
                    id: moreMenu
                    objectName: "taskMoreMenu"
                    width: 200
                    margins: 8
                    x: moreButton.width - width
                    y: moreButton.height + 4
                    padding: 0
                    background: null
                    PgMenuList {
                        width: 200
                        icons: true
                        entries: root.moreEntries()
                        onDismiss: moreMenu.close()
                    }
                }
            }
            PgTaskSymButton {
                objectName: "taskClose"
                Layout.leftMargin: 2
                symbol: "xmark"
                tip: qsTr("Close (Esc)")
                onClicked: root.store.closePanel()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TdxRoles.taskDivider }
        // Why some fields cannot be changed; the first that holds wins.
        Rectangle {
            readonly property int kind: root.trashed ? 1 : (root.task.viewOnly ?? false) ? 2
                                      : (root.task.assignee ?? false) && !(root.task.owner ?? false) ? 3 : 0
            objectName: "taskBanner"
            visible: kind > 0 && !root.isNew
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            implicitHeight: bannerRow.implicitHeight + 12
            radius: 8
            color: kind === 3 ? TdxRoles.taskInfoFill : TdxRoles.taskMutedFill
            Row {
                id: bannerRow
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                ShSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: parent.parent.kind === 1 ? "trash" : parent.parent.kind === 2 ? "eye" : "info.circle"
                    size: 13
                    color: bannerText.color
                }
                PgText {
                    id: bannerText
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.parent.kind === 1 ? qsTr("This task is in the trash.")
                          : parent.parent.kind === 2 ? qsTr("View only") : qsTr("You can update the status and checklist.")
                    size: 12.5; weight: 600
                    color: parent.parent.kind === 3 ? TdxRoles.taskInfoInk : TdxRoles.pageSecondInk
                }
            }
        }

    Flickable {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 20
        contentHeight: form.height
        clip: true
        ColumnLayout {
            id: form
            width: parent.width
            spacing: 12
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
                Keys.onReturnPressed: (event) => {
                    const wasNew = root.isNew;
                    root.store.commitTitle(true);
                    if (wasNew && root.store.draftCommitted)
                        root.store.askNotesFocus();
                    event.accepted = true;
                }
                onTextChanged: if (activeFocus && text !== root.store.editTitle) { root.store.editTitle = text; root.store.typed(true) }
                onActiveFocusChanged: {
                    root.store.setFocused(true, activeFocus);
                    if (!activeFocus)
                        root.store.commitTitle(true);
                }
            }
            PgTaskField {
                label: qsTr("Status")
                symbol: "checkmark.circle"
                PgTaskValueBox {
                    id: statusBox
                    objectName: "taskStatus"
                    help: qsTr("Status")
                    enabled: root.task.editStatus ?? false
                    onClicked: statusMenu.visible ? statusMenu.close() : statusMenu.open()
                    Row {
                        spacing: 8
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 10; height: 10; radius: 5
                            color: root.page.statusInk(root.task.status ?? 0)
                        }
                        Text {
                            text: root.statusNames[root.task.status ?? 0]
                            font: PgLook.font(14, 400)
                            color: root.ink
                        }
                    }
                    ShFitPopup {
                        id: statusMenu
                        margins: 8
                        objectName: "taskStatusMenu"
                        padding: 0
                        background: null
                        PgMenuList {
                            implicitWidth: 180
                            icons: true
                            entries: root.statusNames.map((title, i) => ({
                                id: i, title: title, checked: (root.task.status ?? 0) === i, glyph: 0xEA3B,
                                tint: root.page.statusInk(i), action: () => root.store.setField("status", i)
                            }))
                            onDismiss: statusMenu.close()
                        }
                    }
                }
            }
            PgTaskField {
                label: qsTr("Due date")
                symbol: "calendar"
                PgTaskValueBox {
                    objectName: "taskDue"
                    help: qsTr("Due date")
                    enabled: root.editAll
                    onClicked: duePop.visible ? duePop.close() : duePop.open()
                    Text {
                        objectName: "taskDueText"
                        text: (root.task.dueRaw ?? "").length > 0 ? root.task.dueRow : qsTr("Add due date")
                        font: PgLook.font(14, 400)
                        color: (root.task.dueRaw ?? "").length === 0 ? root.muted
                               : (root.task.overdue ?? false) ? TdxRoles.formErrorInk : root.ink
                    }
                    ShFitPopup {
                        id: duePop
                        margins: 8
                        objectName: "taskDuePanel"
                        padding: 0
                        background: ShRoundFill { color: TdxRoles.panelFill; radius: 8; edge: TdxRoles.taskEdge; edgeWidth: 1 }
                        PgTaskDuePanel {
                            page: root.page
                            due: root.task.dueRaw ?? ""
                            onSetDue: (due) => { duePop.close(); root.store.setDue(due) }
                        }
                    }
                }
            }
            PgTaskField {
                label: qsTr("Priority")
                symbol: "flag"
                PgTaskValueBox {
                    objectName: "taskPriority"
                    help: qsTr("Priority")
                    enabled: root.editAll
                    onClicked: priorityMenu.visible ? priorityMenu.close() : priorityMenu.open()
                    Row {
                        spacing: 8
                        ShSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "flag"
                            size: 13
                            color: root.page.priorityInk(root.task.priority ?? 0)
                        }
                        Text {
                            text: root.priorityNames[root.task.priority ?? 0]
                            font: PgLook.font(14, 400)
                            color: (root.task.priority ?? 0) === 0 ? root.muted : root.ink
                        }
                    }
                    ShFitPopup {
                        id: priorityMenu
                        margins: 8
                        objectName: "taskPriorityMenu"
                        padding: 0
                        background: null
                        PgMenuList {
                            implicitWidth: 180
                            icons: true
                            entries: root.priorityNames.map((title, i) => ({
                                id: i, title: title, checked: (root.task.priority ?? 0) === i, glyph: 0xE7C1,
                                tint: root.page.priorityInk(i), action: () => root.store.setField("priority", i)
                            }))
                            onDismiss: priorityMenu.close()
                        }
                    }
                }
            }
            PgTaskField {
                label: qsTr("Assignees")
                symbol: "person.2"
                Column {
                    spacing: 4
                    topPadding: 6
                    bottomPadding: 6
                    Repeater {
                        model: root.task.people ?? []
                        ShRoundFill {
                            id: chip
                            required property var modelData
                            objectName: "taskAssignee:" + modelData.name
                            width: chipRow.implicitWidth + 3 + (root.editAll ? 2 : 10)
                            height: chipRow.implicitHeight + 6
                            radius: height / 2
                            color: TdxRoles.panelChip
                            ToolTip.visible: chipHover.hovered
                            ToolTip.text: modelData.email
                            Accessible.name: modelData.email
                            HoverHandler { id: chipHover }
                            Row {
                                id: chipRow
                                x: 3
                                y: 3
                                spacing: 6
                                PgTaskAvatar { anchors.verticalCenter: parent.verticalCenter; name: chip.modelData.name; side: 22 }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, 170)
                                    elide: Text.ElideRight
                                    text: chip.modelData.name
                                    font: PgLook.font(13, 400)
                                    color: root.ink
                                }
                                PgTaskSymButton {
                                    visible: root.editAll
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: "xmark"; tip: qsTr("Remove ") + chip.modelData.realName; box: 22; symbolSize: 9
                                    radius: 11
                                    ink: root.muted
                                    onClicked: root.store.unassign(chip.modelData.id)
                                }
                            }
                        }
                    }
                    PgFlatStyle {
                        objectName: "taskAddPeople"
                        visible: root.editAll && !(root.task.full ?? false)
                        radius: 6
                        fill: PgLook.clear()
                        implicitHeight: 28
                        leftPadding: 6
                        rightPadding: 8
                        Accessible.name: qsTr("Add people")
                        onClicked: {
                            if (!root.page.peopleLoaded)
                                root.store.peopleLoad();
                            if (peoplePop.visible)
                                peoplePop.close();
                            else
                                peoplePop.open();
                        }
                        contentItem: Row {
                            spacing: 6
                            ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 12; color: root.accent }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Add people")
                                font: PgLook.font(13, 600)
                                color: root.accent
                            }
                        }
                        ShFitPopup {
                            id: peoplePop
                            margins: 8
                            objectName: "taskPeoplePanel"
                            padding: 0
                            background: ShRoundFill { color: TdxRoles.panelFill; radius: 8; edge: TdxRoles.taskEdge; edgeWidth: 1 }
                            onOpened: picker.opened()
                            // The picker sets its own width; placing needs it.
                            contentWidth: picker.width
                            PgTaskPeoplePicker {
                                id: picker
                                store: root.store
                                page: root.page
                            }
                        }
                    }
                    Text {
                        visible: !root.editAll && (root.task.people ?? []).length === 0
                        text: qsTr("No one")
                        font: PgLook.font(14, 400)
                        color: root.muted
                    }
                }
            }
            PgTaskField {
                visible: (root.task.meetingId ?? "").length > 0
                label: qsTr("Meeting")
                symbol: "video"
                PgFlatStyle {
                    objectName: "taskMeetingLink"
                    radius: 6
                    fill: PgLook.clear()
                    implicitHeight: Math.max(30, implicitContentHeight + 8)
                    leftPadding: 8
                    rightPadding: 8
                    Accessible.name: qsTr("Show the tasks from this meeting")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Show the tasks from this meeting")
                    onClicked: { root.store.view = 4; root.store.query = root.task.meetingTopic ?? "" }
                    contentItem: Text {
                        width: Math.min(implicitWidth, 210)
                        elide: Text.ElideRight
                        text: qsTr("From: ") + ((root.task.meetingTopic ?? "").length > 0 ? root.task.meetingTopic : qsTr("a meeting"))
                        font: PgLook.font(14, 400)
                        color: root.accent
                    }
                }
            }
            PgTaskChecklist {
                Layout.fillWidth: true
                store: root.store
                task: root.task
            }
            PgText { text: qsTr("Notes"); size: 13; weight: 400; color: TdxRoles.taskHintInk }
            TextArea {
                id: notesField
                objectName: "taskNotes"
                Layout.fillWidth: true
                Layout.minimumHeight: 90
                placeholderText: root.editAll ? qsTr("Add notes") : qsTr("No notes")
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
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TdxRoles.taskDivider }
        PgText {
            objectName: "taskFooter"
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 12
            text: root.task.footer ?? ""
            size: 12; weight: 400; color: root.muted
            wrapMode: Text.Wrap
        }
    }
}
