import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// One row of the message list: the older-messages button, a note, a day divider, a system line
// or an author's group of message bubbles. Every text is plain: markup and direction marks in
// names and messages show as they were typed.
Item {
    id: row

    required property string rowId
    required property int kind
    required property string text
    required property bool priv
    required property string author
    required property bool guest
    required property string time
    required property var messages
    required property string systemLine
    required property string systemTime
    required property string systemSuffix
    required property bool meetingStarted
    required property string privateLine
    required property bool fromMeeting

    objectName: "chatRow-" + rowId
    implicitHeight: kind === 0 ? older.height + 12
                  : kind === 1 ? 24 + note.implicitHeight
                  : kind === 2 ? 16 + day.implicitHeight + 8
                  : kind === 3 ? 6 + system.implicitHeight + 10
                  : 10 + group.implicitHeight
    height: implicitHeight

    PgFlatStyle {
        id: older
        visible: row.kind === 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 6
        radius: 4
        fill: "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: text
        text: qsTr("Load older messages")
        contentItem: PgText {
            text: older.text
            size: 13
            color: TdxRoles.pageVioletInk
            weight: 400
        }
        onClicked: PgChatModel.loadOlderNow()
    }

    PgText {
        id: note
        visible: row.kind === 1
        y: 24
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: row.text
        size: 13
        color: TdxRoles.chatSecondInk
        weight: 400
    }

    PgText {
        id: day
        visible: row.kind === 2
        y: 16
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        text: row.text
        size: 12.5
        color: TdxRoles.chatSecondInk
        weight: 600
    }

    // A meeting that started or ended (or another system line) in a pill, with what the
    // meeting's messages are for under a start.
    Column {
        id: system
        visible: row.kind === 3
        y: 6
        width: parent.width
        spacing: 8
        Rectangle {
            objectName: "chatSystemPill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, pill.implicitWidth + 24)
            height: pill.implicitHeight + 6
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: TdxRoles.pageLine
            Accessible.role: Accessible.StaticText
            Accessible.name: row.systemLine
            Row {
                id: pill
                anchors.centerIn: parent
                spacing: 6
                PgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: 0xE714
                    size: 12
                    color: TdxRoles.chatSecondInk
                }
                PgText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: text.length > 0
                    text: row.systemTime
                    size: 12.5
                    color: TdxRoles.chatSecondInk
                    weight: 600
                }
                PgText {
                    objectName: "chatSystemLine"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: row.systemSuffix
                    size: 12.5
                    color: TdxRoles.chatSecondInk
                    weight: 400
                }
            }
        }
        PgText {
            objectName: "chatMeetingNote"
            visible: row.meetingStarted
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Messages sent during the meeting will be visible to all meeting participants and saved for your academy.")
            size: 12
            color: TdxRoles.chatSecondInk
            weight: 400
        }
    }

    // An author's messages: the picture (marked when written in the meeting), the name line,
    // the private line and one bubble per message.
    Row {
        id: group
        visible: row.kind === 4
        y: 10
        width: parent.width
        PgAvatar {
            y: 22
            name: row.author
            size: 32
            Rectangle {
                objectName: "chatMeetingMark"
                visible: row.fromMeeting
                x: parent.width - width + 3
                y: -2
                width: 10
                height: 8
                radius: 2
                color: TdxRoles.pageViolet
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Sent during the meeting")
                HoverHandler {
                    id: markHover
                }
                ToolTip.visible: markHover.hovered
                ToolTip.text: qsTr("Sent during the meeting")
            }
        }
        Item {
            width: 12
            height: 1
        }
        Column {
            width: parent.width - 32 - 12
            spacing: 8
            Row {
                spacing: 8
                PgText {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: row.author
                    size: 14
                    color: TdxRoles.chatInk
                    weight: 700
                }
                ChatGuestPill {
                    visible: row.guest
                    anchors.verticalCenter: parent.verticalCenter
                }
                PgText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.time
                    size: 12.5
                    color: TdxRoles.chatSecondInk
                    weight: 400
                }
            }
            PgText {
                objectName: "chatPrivateLine"
                visible: row.priv
                textFormat: Text.PlainText
                text: row.privateLine
                size: 12
                color: TdxRoles.chatGuestInk
                weight: 600
            }
            Repeater {
                model: row.kind === 4 ? row.messages : []
                ChatBubble {
                    required property var modelData
                    width: parent.width
                    msg: modelData
                    priv: row.priv
                }
            }
        }
    }
}
