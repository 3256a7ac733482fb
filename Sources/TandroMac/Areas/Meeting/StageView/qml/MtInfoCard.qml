import QtQuick
import Tandro.ShellKit
import Tandro.MeetingStage

// The meeting's information: topic, ID, host, passcode, the invite link with "Copy link", and
// the encryption in one line.
Rectangle {
    id: card

    property string topic
    property string meetingId
    property bool isHost: false
    property string selfName
    property string roomPass
    property string inviteLink
    property bool verified: false

    // "Copy link": close the card (menu none), then copyInvite().
    signal copyLink()

    width: 330
    implicitHeight: column.implicitHeight + 28
    radius: 8
    color: TdxTheme.mtMenu
    border.color: TdxTheme.mtMenuEdge
    border.width: 1

    component Line: Row {
        property string label
        property string value
        spacing: 10
        width: parent ? parent.width : 0
        Text {
            width: 84
            text: parent.label
            color: TdxTheme.mtQuietInk
            font: TdxTheme.font(13.5)
        }
        TextEdit {
            objectName: "value:" + parent.label
            width: parent.width - 94
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            text: parent.value
            color: "white"
            font: TdxTheme.font(13.5)
        }
    }

    Column {
        id: column
        x: 16
        y: 14
        width: card.width - 32
        spacing: 6

        Text {
            width: parent.width
            text: card.topic
            wrapMode: Text.Wrap
            color: "white"
            font: TdxTheme.font(16, Font.DemiBold)
        }
        Item { width: 1; height: 6 }
        Line { label: "Meeting ID"; value: MtStageText.meetingId(card.meetingId) }
        Line { label: "Host"; value: MtStageText.hostValue(card.isHost, card.selfName) }
        Line { visible: card.roomPass !== ""; label: "Passcode"; value: card.roomPass }
        Line { label: "Invite link"; value: card.inviteLink }
        Item { width: 1; height: 8 }
        MtCardButton {
            objectName: "copyLink"
            label: "Copy link"
            fontSize: 13
            weight: Font.DemiBold
            padding: 14
            implicitHeight: 30
            corner: 8
            fill: TdxTheme.brand
            onActivated: card.copyLink()
        }
        Item { width: 1; height: 6 }
        Text {
            text: "● Encryption: " + (card.verified ? "End-to-end" : "Standard")
            color: TdxTheme.mtGreen
            font: TdxTheme.font(12.5)
        }
    }
}
