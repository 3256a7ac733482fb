import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The composer: Return sends, Shift+Return breaks the line; the text is bounded as the service
// allows and drawn at the chat's display size. A platform meeting chat is read only, an archived
// channel or meeting chat says so (with Unarchive for those who may), and a meeting chat whose
// host keeps posting to hosts says that instead.
Item {
    id: root
    objectName: "chatComposer"
    implicitHeight: column.implicitHeight + 6 + 16
    height: implicitHeight

    readonly property int form: PgChatModel.curPlatform ? 0
                              : (PgChatModel.curArchived && PgChatModel.selKind !== 0) ? 1
                              : (PgChatModel.selKind === 2 && PgChatModel.detailLoaded && !PgChatModel.canPost) ? 2 : 3
    readonly property real scale: PgChatModel.messageSize / 14.5
    readonly property bool canUnarchive: PgChatModel.selKind === 2 ? PgChatModel.canArchive : PgChatModel.manages

    Column {
        id: column
        x: 24
        y: 6
        width: parent.width - 48
        spacing: root.form === 1 ? 6 : 4

        PgText {
            objectName: "chatComposerNote"
            visible: root.form === 0 || root.form === 2
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.form === 0 ? qsTr("Read only")
                                  : qsTr("Only the host and academy admins can post in this meeting chat.")
            size: 13
            color: TdxRoles.chatSecondInk
            weight: 400
        }

        // The archived notice on its card, and Unarchive for those allowed.
        Rectangle {
            visible: root.form === 1
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 460, archivedMeasure.implicitWidth + 40)
            height: archivedText.implicitHeight + 20
            radius: 16
            color: TdxRoles.panelHoverFill
            border.width: 1
            border.color: TdxRoles.pageLine
            PgText {
                id: archivedMeasure
                visible: false
                text: archivedText.text
                size: 14.5
                color: TdxRoles.chatSecondInk
                weight: 400
            }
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
                color: TdxRoles.chatSecondInk
                weight: 400
            }
        }
        PgFlatStyle {
            id: unarchive
            objectName: "chatUnarchive"
            visible: root.form === 1 && root.canUnarchive
            anchors.horizontalCenter: parent.horizontalCenter
            radius: 4
            fill: "transparent"
            text: qsTr("Unarchive")
            Accessible.role: Accessible.Button
            Accessible.name: text
            contentItem: PgText {
                text: unarchive.text
                size: 13
                color: TdxRoles.pageVioletInk
                weight: 400
            }
            onClicked: PgChatModel.setArchivedNow(false)
        }

        // The editor: the text box in its outline with the placeholder under it, and Send.
        Rectangle {
            visible: root.form === 3
            width: parent.width
            height: input.height + 8
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: TdxRoles.pageLine
            PgText {
                visible: PgChatModel.composeText.length === 0
                x: 4 + 9
                y: 4 + 6
                width: input.width - 9
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: qsTr("Message %1").arg(PgChatModel.curTitle)
                size: 14 * root.scale
                color: TdxRoles.chatSecondInk
                weight: 400
            }
            TextArea {
                id: input
                objectName: "chatInput"
                x: 4
                y: 4
                width: parent.width - 8 - send.width
                // Grows line by line up to 140 points at the normal size, then scrolls.
                height: Math.min(140 * root.scale, Math.max(32, implicitHeight))
                leftPadding: 4
                rightPadding: 4
                topPadding: 6
                bottomPadding: 6
                background: null
                font: PgLook.font(14 * root.scale, 400)
                color: TdxRoles.pageInk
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
            // Never disabled: a blank text or a send in progress is the model's to ignore.
            PgFlatStyle {
                id: send
                objectName: "chatSend"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                width: 36
                height: 32
                radius: 8
                fill: "transparent"
                text: qsTr("Send (Enter)")
                ToolTip.visible: hovered
                ToolTip.text: text
                Accessible.role: Accessible.Button
                Accessible.name: text
                contentItem: Item {
                    PgIcon {
                        anchors.centerIn: parent
                        glyph: 0xE724
                        size: 15
                        color: TdxRoles.chatAccent
                    }
                }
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
            color: TdxRoles.formErrorInk
            weight: 400
        }
    }
}
