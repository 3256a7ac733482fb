import QtQuick
import QtQuick.Controls
import Tandro.Pages
import Tandro.Chat

// The composer: Return sends, Shift+Return breaks the line; the text is bounded as the service
// allows. An archived or read-only conversation shows why nothing can be written.
Item {
    id: root
    objectName: "chatComposer"
    implicitHeight: column.implicitHeight + 16
    height: implicitHeight

    readonly property bool writable: PgChatModel.canPost && !PgChatModel.curArchived

    Column {
        id: column
        x: 12
        y: 8
        width: parent.width - 24
        spacing: 4

        PgText {
            visible: !root.writable
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: PgChatModel.curArchived ? qsTr("This conversation is archived.") : qsTr("Read only")
            size: 13
            rgb: 0x686F79
            weight: 400
        }
        Row {
            visible: root.writable
            width: parent.width
            spacing: 8
            TextArea {
                id: input
                objectName: "chatInput"
                width: parent.width - send.width - 8
                placeholderText: qsTr("Write a message")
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
                Connections {
                    target: PgChatModel.keys
                    function onFocusInputRequested() {
                        input.forceActiveFocus()
                    }
                }
            }
            ChatButton {
                id: send
                objectName: "chatSend"
                text: PgChatModel.sending ? qsTr("Sending…") : (PgChatModel.retryPending ? qsTr("Retry") : qsTr("Send"))
                enabled: !PgChatModel.sending && PgChatModel.composeText.trim().length > 0
                onClicked: PgChatModel.sendNow()
            }
        }
        PgText {
            objectName: "chatSendError"
            visible: text.length > 0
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
