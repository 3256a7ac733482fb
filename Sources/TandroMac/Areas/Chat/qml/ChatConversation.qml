import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The open conversation: its header (title, star, archive), the tabs of a meeting chat, the
// message list with its older-messages row, and the composer.
Item {
    id: root
    objectName: "chatConversation"

    // A small icon button of the header.
    component IconButton: PgFlatStyle {
        id: icon
        required property string symbol
        required property string tip
        property color tint: TdxRoles.chatInk
        width: 36
        height: 36
        radius: 6
        fill: "transparent"
        ToolTip.visible: hovered
        ToolTip.text: tip
        Accessible.role: Accessible.Button
        Accessible.name: tip
        contentItem: Item {
            ShSymbol {
                anchors.centerIn: parent
                name: icon.symbol
                size: 16
                color: icon.tint
            }
        }
    }

    // The header: the conversation's picture and title, the meeting's details or "Read only",
    // then its marks and controls.
    Item {
        id: header
        width: parent.width
        height: 68
        readonly property bool meeting: PgChatModel.selKind === 2 && !PgChatModel.curPlatform
        readonly property bool archiveAction: (meeting && PgChatModel.canArchive)
                                              || (PgChatModel.selKind === 1 && PgChatModel.manages)
        readonly property bool copyAction: meeting && PgChatModel.joinUrl.length > 0
        readonly property bool starAction: !PgChatModel.curPlatform && PgChatModel.showNew

        PgAvatar {
            id: avatar
            visible: PgChatModel.selKind === 0
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            name: PgChatModel.curTitle
            size: 40
        }
        Rectangle {
            visible: PgChatModel.selKind !== 0
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 20
            color: TdxRoles.chatBubble
            ShSymbol {
                anchors.centerIn: parent
                name: PgChatModel.selKind === 2 ? "calendar" : "person.2"
                size: 18
                color: TdxRoles.chatInk
            }
        }
        Column {
            x: 24 + 40 + 12
            width: controls.x - x - 12
            anchors.verticalCenter: parent.verticalCenter
            PgText {
                objectName: "chatTitle"
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: PgChatModel.curTitle.length > 0 ? PgChatModel.curTitle : qsTr("Conversation")
                size: 16
                color: TdxRoles.chatInk
                weight: 600
            }
            PgFlatStyle {
                id: detailsLink
                objectName: "chatDetailsButton"
                visible: header.meeting && PgChatModel.meetingIdText.length > 0
                radius: 4
                fill: "transparent"
                contentItem: PgText {
                    text: qsTr("Meeting details")
                    size: 13
                    color: TdxRoles.pageVioletInk
                    weight: 400
                }
                onClicked: details.open()
                ChatDetails {
                    id: details
                }
            }
            PgText {
                visible: PgChatModel.curPlatform
                text: qsTr("Read only")
                size: 12.5
                color: TdxRoles.chatSecondInk
                weight: 400
            }
        }
        Row {
            id: controls
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Item {
                visible: PgChatModel.curArchived
                width: 32
                height: 36
                ShSymbol {
                    anchors.centerIn: parent
                    name: "archivebox"
                    size: 16
                    color: TdxRoles.chatInk
                }
                ToolTip.visible: archivedHover.hovered
                ToolTip.text: qsTr("Archived")
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Archived")
                HoverHandler {
                    id: archivedHover
                }
            }
            PgFlatStyle {
                objectName: "chatMembersButton"
                visible: PgChatModel.selKind === 2
                enabled: !PgChatModel.curPlatform
                height: 36
                radius: 6
                fill: "transparent"
                leftPadding: 8
                rightPadding: 8
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Members")
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Members")
                onClicked: PgChatModel.askMembers()
                contentItem: Row {
                    spacing: 6
                    ShSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "person.2"
                        size: 16
                        color: TdxRoles.chatInk
                    }
                    PgText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(PgChatModel.curMembers)
                        size: 14
                        color: TdxRoles.chatInk
                        weight: 400
                    }
                }
                ChatMembers {
                    align: ShPopupFit.End
                }
            }
            Rectangle {
                visible: (PgChatModel.curArchived || PgChatModel.selKind === 2)
                         && (header.starAction || header.meeting || header.archiveAction || header.copyAction)
                anchors.verticalCenter: parent.verticalCenter
                width: 9
                height: 20
                color: "transparent"
                Rectangle {
                    anchors.centerIn: parent
                    width: 1
                    height: 20
                    color: TdxRoles.pageLine
                }
            }
            IconButton {
                objectName: "chatStar"
                visible: header.starAction
                symbol: PgChatModel.starredNow ? "star.fill" : "star"
                tip: PgChatModel.starredNow ? qsTr("Unstar") : qsTr("Star")
                tint: PgChatModel.starredNow ? TdxRoles.chatLiveMark : TdxRoles.chatInk
                onClicked: PgChatModel.toggleStarNow()
            }
            IconButton {
                objectName: "chatSearchButton"
                visible: header.meeting
                symbol: "magnifyingglass"
                tip: qsTr("Search in this chat")
                onClicked: PgChatModel.searchOpen = !PgChatModel.searchOpen
            }
            IconButton {
                objectName: "chatMore"
                visible: header.archiveAction || header.copyAction
                symbol: "ellipsis"
                tip: qsTr("More")
                onClicked: moreMenu.open()
                ShFitPopup {
                    id: moreMenu
                    align: ShPopupFit.End
                    padding: 0
                    background: null
                    PgMenuList {
                        implicitWidth: 200
                        icons: false
                        entries: {
                            const out = []
                            if (header.archiveAction) {
                                const archived = PgChatModel.curArchived
                                out.push({ id: 0, title: archived ? qsTr("Unarchive") : qsTr("Archive"),
                                           action: () => PgChatModel.setArchivedNow(!archived) })
                            }
                            if (header.copyAction)
                                out.push({ id: 1, title: qsTr("Copy meeting link"), action: () => PgChatModel.copyJoinLink() })
                            return out
                        }
                        onDismiss: moreMenu.close()
                    }
                }
            }
        }
    }

    ChatTabs {
        id: tabs
        visible: header.meeting
        anchors.top: header.bottom
        width: parent.width
        height: visible ? implicitHeight : 0
    }
    // Under the header, or under the tab bar of a meeting chat.
    Rectangle {
        id: hairline
        anchors.top: tabs.bottom
        width: parent.width
        height: 1
        color: TdxRoles.pageLine
    }

    // The search row of a meeting chat.
    Row {
        id: search
        objectName: "chatSearchRow"
        visible: PgChatModel.searchOpen && header.meeting
        // Shown, it takes the keyboard.
        onVisibleChanged: if (visible) Qt.callLater(() => searchField.forceActiveFocus())
        anchors.top: hairline.bottom
        anchors.topMargin: visible ? 8 : 0
        x: 24
        width: parent.width - 48
        height: visible ? implicitHeight + 4 : 0
        spacing: 8
        TextField {
            id: searchField
            objectName: "chatSearchField"
            anchors.verticalCenter: closeSearch.verticalCenter
            width: parent.width - closeSearch.width - parent.spacing
            maximumLength: 200
            font: PgLook.font(13, 400)
            placeholderText: qsTr("Search in this chat (press Enter)")
            Accessible.name: qsTr("Search in this chat")
            text: PgChatModel.searchText
            onTextEdited: {
                selectSoon.stop()
                PgChatModel.searchText = text
            }
            onAccepted: PgChatModel.runSearch()
            // The search shortcut: the keyboard at once and the whole text chosen, so typing
            // replaces it; chosen again a moment later unless typing has begun (the field's
            // focus change can clear the choice).
            Connections {
                target: PgChatModel.keys
                function onFocusSearchRequested() {
                    searchField.forceActiveFocus()
                    searchField.selectAll()
                    selectSoon.restart()
                }
            }
            Timer {
                id: selectSoon
                interval: 50
                onTriggered: searchField.selectAll()
            }
        }
        PgFlatStyle {
            id: closeSearch
            radius: 8
            fill: "transparent"
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            text: qsTr("Close")
            Accessible.role: Accessible.Button
            Accessible.name: text
            contentItem: PgText {
                text: closeSearch.text
                size: 13
                color: TdxRoles.pageVioletInk
                weight: 400
            }
            onClicked: PgChatModel.closeSearch()
        }
    }

    ListView {
        id: list
        objectName: "chatMessages"
        visible: PgChatModel.tab === 0
        anchors.top: search.bottom
        anchors.bottom: composer.top
        width: parent.width
        clip: true
        leftMargin: 24
        rightMargin: 24
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
        model: PgChatModel.rows
        // 8 above the rows; a failed fresh load says so there, above whatever rows there are.
        header: PgText {
            objectName: "chatLoadError"
            width: ListView.view.width - 48
            height: text.length > 0 ? implicitHeight : 8
            topPadding: text.length > 0 ? 8 + 24 : 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: PgChatModel.loadError
            size: 13
            color: TdxRoles.chatSecondInk
            weight: 400
        }
        delegate: ChatRow {
            width: ListView.view.width - 48
        }
        // The list's bottom inset, part of its end.
        footer: Item {
            width: 1
            height: 16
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
                    // The end takes the list's bottom inset too.
                    if (PgChatModel.scrollTarget === "pg-chat-end") {
                        list.positionViewAtEnd()
                        return
                    }
                    const at = PgChatModel.rows.indexOf(PgChatModel.scrollTarget)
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

    ChatResources {
        visible: PgChatModel.tab === 1
        anchors.top: hairline.bottom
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
