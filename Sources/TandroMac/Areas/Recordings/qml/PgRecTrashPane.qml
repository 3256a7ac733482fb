import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// The Trash: its note, the deleted recordings with Recover and Delete forever (asked once more).
Item {
    id: root

    required property var hub

    Column {
        id: top
        width: parent.width
        spacing: 4
        Text {
            text: qsTr("Trash")
            font: PgLook.font(18, 600)
            color: TdxRoles.pageInk
        }
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            text: qsTr("Recordings stay in Trash for 30 days, then they are deleted for good.")
            font: PgLook.font(13, 400)
            color: TdxRoles.pageSecondInk
        }
    }
    BusyIndicator {
        anchors { horizontalCenter: parent.horizontalCenter; top: top.bottom; topMargin: 14 }
        visible: !root.hub.trashLoaded
        running: visible
    }
    PgRecEmpty {
        anchors { horizontalCenter: parent.horizontalCenter; top: top.bottom }
        visible: root.hub.trashLoaded && list.count === 0
        title: qsTr("Trash is empty")
        line: qsTr("Recordings you delete show here.")
    }
    ListView {
        id: list
        objectName: "recTrashList"
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom; topMargin: 12 }
        visible: root.hub.trashLoaded
        spacing: 8
        clip: true
        model: root.hub.trash
        delegate: Rectangle {
            id: row
            required property string id
            required property string topic
            required property string recorded
            property bool sure: false
            objectName: "recTrashRow_" + id
            width: list.width
            height: 52
            radius: 10
            color: "transparent"
            border.color: TdxRoles.pageDivider
            Column {
                anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                spacing: 2
                Text { text: row.topic; font: PgLook.font(14, 600); color: TdxRoles.pageInk }
                Text { visible: row.recorded.length > 0; text: row.recorded; font: PgLook.font(12, 400); color: TdxRoles.pageSecondInk }
            }
            Row {
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                spacing: 8
                PgRecButton {
                    objectName: "recRecover_" + row.id
                    label: qsTr("Recover")
                    onClicked: root.hub.trashAct(row.id, 0)
                }
                PgRecButton {
                    id: forever
                    objectName: "recForever_" + row.id
                    label: qsTr("Delete forever")
                    onClicked: row.sure = true
                    // Asked in a popover of its own: a click outside or Escape backs out.
                    ShFitPopup {
                        objectName: "recForeverAsk_" + row.id
                        anchorItem: forever
                        side: ShPopupFit.Below
                        align: ShPopupFit.End
                        visible: row.sure
                        onClosed: row.sure = false
                        width: 260
                        padding: 12
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                        background: Rectangle { radius: 10; color: TdxRoles.panelFill; border.color: TdxRoles.pageDivider }
                        contentItem: Column {
                            spacing: 8
                            Text {
                                width: parent.width
                                wrapMode: Text.WordWrap
                                text: qsTr("Delete this recording for good? This cannot be undone.")
                                font: PgLook.font(13, 400)
                                color: TdxRoles.pageInk
                            }
                            PgRecButton {
                                objectName: "recForeverYes_" + row.id
                                anchors.right: parent.right
                                label: qsTr("Delete forever")
                                onClicked: {
                                    row.sure = false
                                    root.hub.trashAct(row.id, 1)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
