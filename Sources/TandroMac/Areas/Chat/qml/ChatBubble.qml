import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// One message of an author's group: its text in a bubble (warm for a private message), "Edited"
// under an edited one, and the link card of its first link once the preview has loaded. The
// text is selectable for copying and shown as written.
Column {
    id: root

    required property var msg
    required property bool priv

    // The preview of the first link, when loaded and previews are on.
    readonly property var card: PgChatModel.unfurlTick >= 0 && msg.url.length > 0 ? PgChatModel.unfurlFor(msg.url)
                                                                                 : ({ ok: false })
    readonly property font textFont: PgLook.font(PgChatModel.messageSize, 400)
    readonly property real textRoom: Math.min(620, width) - 24

    objectName: "chatBubble-" + msg.id
    spacing: 8

    Rectangle {
        objectName: "chatBubbleFill"
        width: Math.min(root.textRoom, Math.max(measure.implicitWidth, edited.visible ? edited.implicitWidth : 0)) + 24
        height: lines.implicitHeight + 18
        radius: 14
        color: root.priv ? TdxRoles.chatPrivateBubble : TdxRoles.chatBubble
        Column {
            id: lines
            x: 12
            y: 9
            width: parent.width - 24
            spacing: 2
            // The natural width of the text, for a bubble no wider than it.
            Text {
                id: measure
                visible: false
                textFormat: Text.PlainText
                text: body.text
                font: body.font
            }
            TextEdit {
                id: body
                objectName: "chatMessageText"
                // The size drawn, as the chat's text size setting makes it.
                readonly property real size: PgChatModel.messageSize
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                text: root.msg.deleted ? qsTr("This message was removed.") : root.msg.text
                font.family: root.textFont.family
                font.pointSize: root.textFont.pointSize
                font.weight: root.textFont.weight
                font.italic: root.msg.deleted
                color: root.msg.deleted ? TdxRoles.chatSecondInk : TdxRoles.chatMessageInk
                selectionColor: TdxRoles.chatSelection
                selectedTextColor: color
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PgText {
                id: edited
                visible: root.msg.edited && !root.msg.deleted
                text: qsTr("Edited")
                size: 11
                color: TdxRoles.chatSecondInk
                weight: 400
            }
        }
    }

    ChatLinkCard {
        visible: root.card.ok === true
        width: Math.min(440, root.width)
        url: root.msg.url
        data: root.card
    }
}
