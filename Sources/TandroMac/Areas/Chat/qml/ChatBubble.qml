import QtQuick
import Tandro.Pages
import Tandro.Chat

// One row of the message list: the older-messages button, a note, a day divider, a system line
// or an author's group of messages with a link card under a message that has a preview. Every
// text is plain: markup and direction marks in names and messages show as they were typed.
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
    required property bool meetingStarted
    required property string privateLine
    required property bool fromMeeting

    objectName: "chatRow-" + rowId
    implicitHeight: kind === 4 ? group.implicitHeight + 8 : kind === 3 ? system.implicitHeight + 16 : (kind === 0 ? 40 : 30)
    height: implicitHeight

    ChatButton {
        visible: row.kind === 0
        anchors.centerIn: parent
        text: qsTr("Load older messages")
        onClicked: PgChatModel.loadOlderNow()
    }

    PgText {
        visible: row.kind >= 1 && row.kind <= 2
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: row.text
        size: row.kind === 2 ? 12 : 13
        rgb: 0x686F79
        weight: row.kind === 2 ? 600 : 400
    }

    // A meeting that started or ended (or another system line) in a pill, with what the
    // meeting's messages are for under a start.
    Column {
        id: system
        visible: row.kind === 3
        y: 6
        width: parent.width - 32
        x: 16
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, pill.implicitWidth + 24)
            height: pill.implicitHeight + 6
            radius: 10
            color: "transparent"
            border.color: PgPal.c(0xDFE3E8)
            PgText {
                id: pill
                objectName: "chatSystemLine"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.parent.width - 24)
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: row.systemLine
                size: 12.5
                rgb: 0x686F79
                weight: 400
            }
        }
        PgText {
            visible: row.meetingStarted
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Messages sent during the meeting will be visible to all meeting participants and saved for your academy.")
            size: 12
            rgb: 0x686F79
            weight: 400
        }
    }

    Column {
        id: group
        visible: row.kind === 4
        x: 16
        y: 4
        width: parent.width - 32
        spacing: 2
        Row {
            spacing: 8
            PgAvatar {
                name: row.author
                size: 24
                // Written in the meeting's own chat.
                Rectangle {
                    visible: row.fromMeeting
                    x: parent.width - 7
                    y: -2
                    width: 10
                    height: 8
                    radius: 2
                    color: PgPal.c(0x6D28D9)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Sent during the meeting")
                }
            }
            PgText {
                textFormat: Text.PlainText
                text: row.author
                size: 13
                rgb: 0x16141F
                weight: 600
            }
            ChatGuestPill {
                visible: row.guest
                anchors.verticalCenter: parent.verticalCenter
            }
            PgText {
                text: row.time
                size: 12
                rgb: 0x686F79
                weight: 400
            }
        }
        PgText {
            objectName: "chatPrivateLine"
            visible: row.priv
            x: 32
            textFormat: Text.PlainText
            text: row.privateLine
            size: 12
            rgb: 0xC2410C
            color: PgPal.c2(0xC2410C, 0xF0875F)
            weight: 600
        }
        Repeater {
            model: row.kind === 4 ? row.messages : []
            Column {
                id: message
                required property var modelData
                readonly property var card: PgChatModel.unfurlTick >= 0 && modelData.url.length > 0
                                                ? PgChatModel.unfurlFor(modelData.url) : ({ok: false})
                x: 32
                width: parent.width - 32
                spacing: 4
                PgText {
                    objectName: "chatMessageText"
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: message.modelData.deleted ? qsTr("This message was removed.") : message.modelData.text
                    size: PgChatModel.messageSize
                    rgb: message.modelData.deleted ? 0x686F79 : 0x2A2B2D
                    weight: 400
                }
                Rectangle {
                    visible: message.card.ok
                    width: Math.min(parent.width, 360)
                    height: visible ? Math.max(cardText.implicitHeight, picture.visible ? 72 : 0) + 16 : 0
                    radius: 8
                    color: PgPal.c(0xF7F7FA)
                    border.color: PgPal.c(0xDFE3E8)
                    // The page's picture; a GIF moves unless animations are switched off.
                    Item {
                        id: picture
                        readonly property string url: message.card.image || ""
                        readonly property bool animated: PgChatModel.animatePicture(url)
                        visible: url.length > 0
                        x: parent.width - width - 8
                        y: 8
                        width: visible ? 72 : 0
                        height: 72
                        clip: true
                        Accessible.ignored: true
                        AnimatedImage {
                            anchors.fill: parent
                            visible: picture.animated
                            source: picture.animated ? picture.url : ""
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        Image {
                            anchors.fill: parent
                            visible: !picture.animated
                            source: picture.animated ? "" : picture.url
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                    }
                    Column {
                        id: cardText
                        x: 10
                        y: 8
                        width: parent.width - 20 - picture.width
                        PgText {
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: message.card.site || ""
                            size: 11
                            rgb: 0x686F79
                            weight: 400
                        }
                        PgText {
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: message.card.title || ""
                            size: 13
                            rgb: 0x16141F
                            weight: 600
                        }
                        PgText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            textFormat: Text.PlainText
                            text: message.card.desc || ""
                            size: 12
                            rgb: 0x4B4860
                            weight: 400
                        }
                    }
                }
            }
        }
    }
}
