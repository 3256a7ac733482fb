import QtQuick
import QtQuick.Controls
import Tandro.Pages
import Tandro.Chat

// The open conversation: its header (title, star, archive), the tabs of a meeting chat, the
// message list with its older-messages row, and the composer.
Item {
    id: root
    objectName: "chatConversation"

    Item {
        id: header
        width: parent.width
        height: 52
        PgText {
            objectName: "chatTitle"
            x: 16
            width: parent.width - 220
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: PgChatModel.curTitle.length > 0 ? PgChatModel.curTitle : qsTr("Conversation")
            size: 16
            rgb: 0x16141F
            weight: 600
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            ChatButton {
                objectName: "chatMembersButton"
                visible: PgChatModel.selKind === 2 && !PgChatModel.curPlatform
                text: qsTr("Members") + (PgChatModel.curMembers > 0 ? " " + PgChatModel.curMembers : "")
                onClicked: PgChatModel.askMembers()
                ChatMembers {
                    x: parent.width - width
                    y: parent.height + 4
                }
            }
            ChatButton {
                objectName: "chatSearchButton"
                visible: PgChatModel.selKind === 2 && !PgChatModel.curPlatform && PgChatModel.tab === 0
                text: qsTr("Search")
                onClicked: PgChatModel.keys.run("chatSearch")
            }
            ChatButton {
                objectName: "chatDetailsButton"
                visible: PgChatModel.selKind === 2 && !PgChatModel.curPlatform
                text: qsTr("Meeting details")
                onClicked: details.open()
                ChatDetails {
                    id: details
                    x: parent.width - width
                    y: parent.height + 4
                }
            }
            ChatButton {
                objectName: "chatStar"
                text: PgChatModel.starredNow ? qsTr("Unstar") : qsTr("Star")
                enabled: !PgChatModel.curPlatform
                onClicked: PgChatModel.toggleStarNow()
            }
            ChatButton {
                objectName: "chatArchive"
                visible: PgChatModel.selKind !== 0
                text: PgChatModel.curArchived ? qsTr("Unarchive") : qsTr("Archive")
                enabled: PgChatModel.manages || PgChatModel.canArchive
                ToolTip.visible: hovered && !enabled
                ToolTip.text: qsTr("Only owners and admins can archive conversations.")
                onClicked: PgChatModel.setArchivedNow(!PgChatModel.curArchived)
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: PgPal.c(0xDFE3E8)
        }
    }

    Row {
        id: tabs
        objectName: "chatTabs"
        visible: PgChatModel.selKind === 2 && !PgChatModel.curPlatform
        anchors.top: header.bottom
        anchors.topMargin: visible ? 8 : 0
        x: 16
        height: visible ? implicitHeight : 0
        spacing: 4
        ChatButton {
            text: qsTr("Chat")
            on: PgChatModel.tab === 0
            onClicked: PgChatModel.tab = 0
        }
        ChatButton {
            objectName: "chatResourcesTab"
            text: qsTr("Resources")
            on: PgChatModel.tab === 1
            onClicked: PgChatModel.tab = 1
        }
        // Owners and admins may read what others sent privately in the meeting.
        ChatButton {
            objectName: "chatShowPrivate"
            visible: PgChatModel.manages && PgChatModel.tab === 0
            text: qsTr("Show private messages")
            on: PgChatModel.showPrivate
            Accessible.role: Accessible.CheckBox
            Accessible.checked: PgChatModel.showPrivate
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Private messages sent during the meeting. Only academy owners and admins can see them.")
            onClicked: PgChatModel.togglePrivate()
        }
    }

    // The search row of a meeting chat.
    Row {
        id: search
        objectName: "chatSearchRow"
        visible: PgChatModel.searchOpen && PgChatModel.selKind === 2
        anchors.top: tabs.bottom
        anchors.topMargin: visible ? 8 : 0
        x: 16
        height: visible ? implicitHeight : 0
        spacing: 6
        TextField {
            id: searchField
            objectName: "chatSearchField"
            width: 280
            maximumLength: 200
            placeholderText: qsTr("Search this chat")
            text: PgChatModel.searchText
            onTextEdited: PgChatModel.searchText = text
            onAccepted: PgChatModel.runSearch()
            Connections {
                target: PgChatModel.keys
                function onFocusSearchRequested() {
                    searchField.forceActiveFocus()
                }
            }
        }
        ChatButton {
            text: qsTr("Close")
            onClicked: PgChatModel.closeSearch()
        }
    }

    ListView {
        id: list
        objectName: "chatMessages"
        visible: PgChatModel.tab === 0
        anchors.top: search.bottom
        anchors.topMargin: 4
        anchors.bottom: composer.top
        width: parent.width
        clip: true
        spacing: 4
        model: PgChatModel.rows
        delegate: ChatBubble {
            width: ListView.view.width
        }
        onAtYEndChanged: {
            PgChatModel.atEnd = atYEnd
            if (atYEnd)
                PgChatModel.endSeen()
        }
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Messages")
        // Arrows scroll a line, Page Up/Down and Space a view less a line, Home and End to the
        // ends; Tab and Escape go to the composer.
        activeFocusOnTab: true
        Keys.onPressed: event => event.accepted = PgChatModel.listFocus.messagesKey(event.key, list)
        onActiveFocusChanged: PgChatModel.listFocus.messagesFocused = activeFocus
        Component.onCompleted: PgFocus.registerCatcher("chat.messages", list)
        Connections {
            target: PgChatModel
            function onScrollRequested() {
                Qt.callLater(() => {
                    const at = PgChatModel.scrollTarget === "pg-chat-end" ? list.count - 1
                                                                           : PgChatModel.rows.indexOf(PgChatModel.scrollTarget)
                    if (at >= 0)
                        list.positionViewAtIndex(at, PgChatModel.scrollTop ? ListView.Beginning : ListView.End)
                })
            }
        }
    }

    // Around the whole list while it has the keyboard.
    PgFocusRing {
        anchors.fill: list
        visible: list.visible
        radius: 0
        on: PgChatModel.listFocus.messagesFocused
    }

    PgText {
        objectName: "chatLoadError"
        visible: text.length > 0
        anchors.centerIn: list
        text: PgChatModel.loadError
        textFormat: Text.PlainText
        size: 13
        rgb: 0xC22826
        weight: 400
    }

    ChatResources {
        visible: PgChatModel.tab === 1
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }

    ChatComposer {
        id: composer
        visible: PgChatModel.tab === 0
        anchors.bottom: parent.bottom
        width: parent.width
    }
}
