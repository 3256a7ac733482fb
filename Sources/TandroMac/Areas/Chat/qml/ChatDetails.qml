import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The meeting behind the open meeting chat: its title, ID, time, passcode and join link, with
// a button that copies the link.
ShFitPopup {
    id: root
    objectName: "chatDetails"
    width: 324
    // 12 around the card, 6 inside it.
    padding: 18

    background: Rectangle {
        color: TdxRoles.panelFill
        border.color: TdxRoles.pageLine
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
            color: TdxRoles.chatSecondInk
            weight: 400
        }
        TextEdit {
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            textFormat: TextEdit.PlainText
            text: parent.value
            font: PgLook.font(13.5, 400)
            color: TdxRoles.chatInk
            selectionColor: TdxRoles.chatSelection
            selectedTextColor: color
        }
    }
    Column {
        width: 288
        spacing: 8
        PgText {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: PgChatModel.curTitle
            size: 14
            color: TdxRoles.chatInk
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
        PgFlatStyle {
            id: copyLink
            objectName: "chatCopyLink"
            visible: PgChatModel.joinUrl.length > 0
            radius: 4
            fill: "transparent"
            text: qsTr("Copy link")
            Accessible.role: Accessible.Button
            Accessible.name: text
            contentItem: PgText {
                text: copyLink.text
                size: 13
                color: TdxRoles.pageVioletInk
                weight: 400
            }
            onClicked: {
                PgChatModel.copyJoinLink()
                root.close()
            }
        }
    }
}
