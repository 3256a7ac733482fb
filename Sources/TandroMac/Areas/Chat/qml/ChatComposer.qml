import QtQuick
import QtQuick.Controls
import Tandro.Pages
import Tandro.Chat

// The composer: Return sends, Shift+Return breaks the line; the text is bounded as the service
// allows and drawn at the chat's display size. A platform meeting chat is read only, an archived
// channel or meeting chat says so (with Unarchive for those who may), and a meeting chat whose
// host keeps posting to hosts says that instead.
Item {
    id: root
    objectName: "chatComposer"
    implicitHeight: column.implicitHeight + 16
    height: implicitHeight

    readonly property int form: PgChatModel.curPlatform ? 0
                              : (PgChatModel.curArchived && PgChatModel.selKind !== 0) ? 1
                              : (PgChatModel.selKind === 2 && !PgChatModel.canPost) ? 2 : 3
    readonly property real scale: PgChatModel.messageSize / 14.5
    readonly property bool canUnarchive: PgChatModel.selKind === 2 ? PgChatModel.canArchive : PgChatModel.manages

    Column {
        id: column
        x: 12
        y: 8
        width: parent.width - 24
        spacing: 6

        PgText {
            objectName: "chatComposerNote"
            visible: root.form === 0 || root.form === 2
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.form === 0 ? qsTr("Read only")
                                  : qsTr("Only the host and academy admins can post in this meeting chat.")
            size: 13
            rgb: 0x686F79
            weight: 400
        }

        // The archived notice on its card, and Unarchive for those allowed.
        Rectangle {
            visible: root.form === 1
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 460)
            height: archivedText.implicitHeight + 20
            radius: 16
            color: PgPal.c(0xF7F9FA)
            border.color: PgPal.c(0xDFE3E8)
            PgText {
                id: archivedText
                objectName: "chatArchivedNote"
                x: 20
                y: 10
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: PgChatModel.selKind === 2
                      ? qsTr("This group chat is archived. If you want to send messages, ask the group chat owner to unarchive it.")
                      : qsTr("This channel is archived. Ask an academy admin to unarchive it to send messages.")
                size: 14.5
                rgb: 0x686F79
                weight: 400
            }
        }
        ChatButton {
            objectName: "chatUnarchive"
            visible: root.form === 1 && root.canUnarchive
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Unarchive")
            onClicked: PgChatModel.setArchivedNow(false)
        }

        Row {
            visible: root.form === 3
            width: parent.width
            spacing: 8
            TextArea {
                id: input
                objectName: "chatInput"
                width: parent.width - send.width - 8
                // Grows line by line up to 140 points at the normal size, then scrolls.
                height: Math.min(140 * root.scale, Math.max(32, implicitHeight))
                placeholderText: qsTr("Message %1").arg(PgChatModel.curTitle)
                font: PgLook.font(14 * root.scale, 400)
                color: PgPal.c(0x16141F)
                placeholderTextColor: PgPal.c(0x686F79)
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                text: PgChatModel.composeText
                // A change past the limit is refused whole: a paste is not cut to fit.
                onTextChanged: {
                    if (!PgChatModel.composeFits(PgChatModel.composeText.length, text))
                        text = PgChatModel.composeText
                    else if (PgChatModel.composeText !== text)
                        PgChatModel.composeText = text
                }
                Keys.onReturnPressed: (event) => {
                    if (event.modifiers & Qt.ShiftModifier)
                        event.accepted = false
                    else
                        PgChatModel.sendNow()
                }
                Accessible.name: qsTr("Message")
                Component.onCompleted: PgFocus.registerCatcher("chat.input", input)
            }
            ChatButton {
                id: send
                objectName: "chatSend"
                text: PgChatModel.sending ? qsTr("Sending…") : (PgChatModel.retryPending ? qsTr("Retry") : qsTr("Send"))
                enabled: !PgChatModel.sending && PgChatModel.composeText.trim().length > 0
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Send (Enter)")
                Accessible.name: qsTr("Send (Enter)")
                onClicked: PgChatModel.sendNow()
            }
        }
        PgText {
            objectName: "chatSendError"
            visible: text.length > 0 && root.form !== 0 && root.form !== 2
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: PgChatModel.sendError
            size: 12
            rgb: 0xC22826
            weight: 400
        }
    }
}
