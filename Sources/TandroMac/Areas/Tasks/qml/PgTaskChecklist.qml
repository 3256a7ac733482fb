import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The open task's checklist: tick, rename in place, delete, and add items at the end. Each
// change goes to the store; a row whose item has moved or changed meanwhile changes nothing.
Column {
    id: root
    required property var store
    // The pane's task map: checklist, editAll, editStatus.
    required property var task
    readonly property var items: task.checklist ?? []
    readonly property bool editAll: task.editAll ?? false
    readonly property bool editStatus: task.editStatus ?? false
    readonly property int doneCount: items.filter(c => c.done).length
    readonly property color muted: TdxRoles.taskMutedInk
    readonly property color ink: TdxRoles.pageInk
    readonly property color accent: TdxRoles.pageAccent
    readonly property color violet: TdxRoles.taskVioletInk

    Item {
        width: root.width
        height: 40
        Row {
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            Item {
                width: 28
                height: 20
                ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "checklist"; size: 14; color: root.muted }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Checklist")
                font: PgLook.font(13, 400)
                color: root.muted
            }
        }
        Text {
            objectName: "taskCheckCount"
            visible: root.items.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.doneCount + qsTr(" of ") + root.items.length
            font: PgLook.font(12.5, 600)
            color: root.doneCount === root.items.length ? root.violet : root.muted
        }
    }
    Column {
        x: 30
        width: root.width - 30
        Repeater {
            model: root.items
            Row {
                id: row
                required property var modelData
                required property int index
                width: parent.width
                spacing: 4
                CheckBox {
                    objectName: "taskCheckBox:" + row.modelData.text
                    anchors.verticalCenter: parent.verticalCenter
                    checked: row.modelData.done
                    enabled: root.editStatus
                    Accessible.name: row.modelData.text
                    onToggled: root.store.setCheckDone(row.index, row.modelData.text, checked)
                }
                TextArea {
                    id: itemText
                    objectName: "taskCheckText:" + row.modelData.text
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 40 - (remove.visible ? 30 : 0)
                    text: row.modelData.text
                    readOnly: !root.editAll
                    wrapMode: TextEdit.Wrap
                    font: PgLook.font(14, 400)
                    color: row.modelData.done ? root.muted : root.ink
                    background: null
                    topPadding: 4
                    bottomPadding: 4
                    leftPadding: 2
                    rightPadding: 4
                    function commit() { root.store.renameCheck(row.index, row.modelData.text, text) }
                    Keys.onReturnPressed: (event) => { commit(); event.accepted = true }
                    Keys.onEnterPressed: (event) => { commit(); event.accepted = true }
                    onTextChanged: if (length > 300) remove(300, length)
                    onActiveFocusChanged: if (!activeFocus && !readOnly) commit()
                }
                PgTaskSymButton {
                    id: remove
                    objectName: "taskCheckDelete:" + row.modelData.text
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.editAll
                    symbol: "xmark"
                    tip: qsTr("Delete item")
                    box: 26
                    symbolSize: 10
                    ink: root.muted
                    onClicked: root.store.removeCheckAt(row.index, row.modelData.text)
                }
            }
        }
        Row {
            visible: root.editAll && root.items.length <= 99
            width: parent.width
            height: Math.max(34, add.implicitHeight)
            Item {
                width: 32
                height: parent.height
                ShSymbol { x: 4; anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 12; color: root.accent }
            }
            TextField {
                id: add
                objectName: "taskCheckAdd"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32
                placeholderText: qsTr("Add item")
                font: PgLook.font(14, 400)
                color: root.ink
                placeholderTextColor: root.muted
                background: null
                maximumLength: 300
                function addTyped() {
                    if (text.trim().length === 0)
                        return;
                    const typed = text;
                    text = "";
                    root.store.addCheck(typed);
                }
                onAccepted: { addTyped(); forceActiveFocus() }
                onActiveFocusChanged: if (!activeFocus) addTyped()
            }
        }
        Text {
            visible: !root.editAll && root.items.length === 0
            bottomPadding: 6
            text: qsTr("No items")
            font: PgLook.font(13, 400)
            color: root.muted
        }
    }
}
