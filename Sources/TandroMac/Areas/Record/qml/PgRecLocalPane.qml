import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Record

// The Recordings page's tab of recordings made on this computer: where they are kept, one row
// per recording with its actions, or the empty state.
Item {
    id: root

    // The page's search text.
    property string query: ""
    readonly property alias model: rows

    readonly property color ink: TdxRoles.pageInk
    readonly property color sub: TdxRoles.pageHintInk
    readonly property color accent: TdxRoles.pageVioletMark

    PgRecLocalModel {
        id: rows
        library: RcLibrary
        query: root.query
    }
    Component.onCompleted: rows.reload()

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: 14 + where.implicitHeight + 4
            Text {
                id: where
                objectName: "localRecFolder"
                x: 31
                y: 14
                width: parent.width - x - openRoot.width - 18
                text: "Saved on this computer only — " + rows.folder
                font.pixelSize: 13
                color: root.sub
                elide: Text.ElideRight
                ToolTip.text: rows.folder
                ToolTip.visible: whereHover.hovered
                HoverHandler { id: whereHover }
            }
            Text {
                id: openRoot
                visible: rows.folder !== ""
                anchors.right: parent.right
                anchors.rightMargin: 8
                y: 12
                padding: 4
                text: "Open folder"
                font.pixelSize: 13
                color: root.accent
                Accessible.role: Accessible.Button
                Accessible.name: "Open folder"
                Accessible.description: "Shows the local recordings folder in the file manager"
                MouseArea {
                    anchors.fill: parent
                    onClicked: rows.openRootFolder()
                }
            }
        }

        ListView {
            id: list
            width: parent.width
            height: parent.height - y
            visible: count > 0
            clip: true
            model: rows
            keyNavigationEnabled: true
            Keys.onReturnPressed: rows.activate(currentIndex)
            Keys.onSpacePressed: rows.activate(currentIndex)
            delegate: PgRecLocalRow {
                id: localRow
                objectName: "localRec:" + title
                required property string recId
                required property int index
                width: ListView.view.width
                // A stop of the page's keyboard list, beside the cloud rows.
                PgKeyRow {
                    keys: PgFocus.keys("rec.list")
                    rowId: "local:" + localRow.recId
                    ringRadius: 4
                    space: list.contentItem
                    action: () => rows.activate(localRow.index)
                }
                onOpenFolder: rows.openFolder(index)
                onPlay: rows.play(index)
                onConvert: rows.convert(index)
                onDeleteAsked: {
                    confirm.row = index
                    confirm.recording = title
                    confirm.open()
                }
            }
        }

        Column {
            visible: list.count === 0
            width: parent.width
            topPadding: 60
            spacing: 6
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: rows.emptyTitle
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: root.ink
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Recordings you make with \"Record on this computer\" appear here after the meeting."
                font.pixelSize: 13
                color: root.sub
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "localRecDelete"
        property int row: -1
        property string recording: ""
        anchors.centerIn: parent
        modal: true
        focus: true
        title: "Delete this recording?"
        Label {
            // Return is the safe answer: it keeps the recording.
            focus: true
            Keys.onReturnPressed: confirm.reject()
            Keys.onEnterPressed: confirm.reject()
            text: "\"" + confirm.recording + "\" will be moved to the Trash."
        }
        // Cancel first, then Delete, whatever order the desktop's button boxes use.
        footer: Item {
            implicitWidth: answers.implicitWidth + 24
            implicitHeight: answers.implicitHeight + 24
            Row {
                id: answers
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Button {
                    objectName: "localRecDeleteButton:Cancel"
                    text: "Cancel"
                    onClicked: confirm.reject()
                }
                Button {
                    objectName: "localRecDeleteButton:Delete"
                    text: "Delete"
                    onClicked: {
                        rows.remove(confirm.row)
                        confirm.close()
                    }
                }
            }
        }
    }
}
