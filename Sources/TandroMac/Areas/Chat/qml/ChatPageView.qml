import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The chat page: the sidebar on the left, the open conversation (or the empty pane) on the
// right; while shown, the open conversation is reloaded every 5 s and the list every 30 s.
Item {
    id: root
    objectName: "chatPage"

    Component.onCompleted: PgChatModel.onShow()
    Component.onDestruction: PgChatModel.onHide()

    Rectangle {
        anchors.fill: parent
        color: TdxRoles.panelFill
    }

    Timer {
        interval: 5000
        repeat: true
        running: true
        onTriggered: PgChatModel.tick(false)
    }
    Timer {
        interval: 30000
        repeat: true
        running: true
        onTriggered: PgChatModel.tick(true)
    }

    ChatSidebar {
        id: sidebar
        width: 328
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }

    Rectangle {
        x: sidebar.width
        width: 1
        height: parent.height
        color: TdxRoles.pageLine
    }

    ChatConversation {
        visible: PgChatModel.selId.length > 0
        x: sidebar.width + 1
        width: parent.width - x
        height: parent.height
    }

    // No conversation open: a small drawing of a chat and the hint.
    Column {
        visible: PgChatModel.selId.length === 0
        x: sidebar.width + 1 + (parent.width - sidebar.width - 1 - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(380, parent.width - sidebar.width - 41)
        spacing: 24
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 170
            Rectangle {
                y: parent.height - height
                width: 128
                height: 128
                radius: 64
                color: TdxRoles.chatLilacFixed
            }
            Rectangle {
                x: parent.width - width
                width: 150
                height: 150
                radius: 75
                color: TdxRoles.chatLilacEdge
            }
            Row {
                x: parent.width - width - 29
                y: 64
                spacing: 12
                Repeater {
                    model: 3
                    Rectangle {
                        width: 22
                        height: 22
                        radius: 11
                        color: "white"
                    }
                }
            }
        }
        PgText {
            objectName: "chatEmpty"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Start chatting by clicking or creating a chat in the left sidebar.")
            size: 15
            color: TdxRoles.chatInk
            weight: 400
        }
    }
}
