import QtQuick
import QtQuick.Controls
import Tandro.Pages
import Tandro.Chat

// The meeting behind the open meeting chat: its title, ID, time, passcode and join link, with
// a button that copies the link.
Popup {
    id: root
    objectName: "chatDetails"
    width: 324
    padding: 12

    background: Rectangle {
        color: PgPal.c(0xFFFFFE)
        border.color: PgPal.c(0xDFE3E8)
        radius: 8
    }
    component Line: Column {
        required property string label
        required property string value
        visible: value.length > 0
        width: parent.width
        spacing: 1
        PgText {
            text: parent.label
            size: 12
            rgb: 0x686F79
            weight: 400
        }
        PgText {
            width: parent.width
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
            text: parent.value
            size: 13.5
            rgb: 0x2A2B2D
            weight: 400
        }
    }
    Column {
        width: 300
        spacing: 8
        PgText {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: PgChatModel.curTitle
            size: 14
            rgb: 0x2A2B2D
            weight: 600
        }
        Line {
            label: qsTr("Meeting ID")
            value: PgChatModel.meetingIdText
        }
        Line {
            label: qsTr("Time")
            value: PgChatModel.scheduledText
        }
        Line {
            label: qsTr("Passcode")
            value: PgChatModel.passcode
        }
        Line {
            label: qsTr("Join link")
            value: PgChatModel.joinUrl
        }
        ChatButton {
            objectName: "chatCopyLink"
            visible: PgChatModel.joinUrl.length > 0
            text: qsTr("Copy link")
            onClicked: {
                PgChatModel.copyJoinLink()
                root.close()
            }
        }
    }
}
