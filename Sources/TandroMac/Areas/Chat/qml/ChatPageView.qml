import QtQuick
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
        color: PgPal.c(0xFFFFFE)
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
        width: 280
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }

    Rectangle {
        x: sidebar.width
        width: 1
        height: parent.height
        color: PgPal.c(0xDFE3E8)
    }

    ChatConversation {
        visible: PgChatModel.selId.length > 0
        x: sidebar.width + 1
        width: parent.width - x
        height: parent.height
    }

    PgText {
        objectName: "chatEmpty"
        visible: PgChatModel.selId.length === 0
        x: sidebar.width + 1
        width: parent.width - x
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Pick a conversation, or start a new one.")
        size: 14
        rgb: 0x686F79
        weight: 400
    }
}
