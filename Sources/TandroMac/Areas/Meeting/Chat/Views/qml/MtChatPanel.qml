import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views
import Tandro.MeetingStage

// The meeting's chat beside the stage: the lines as bubbles, whom the next line goes to, the
// text box and its buttons; or the chat's settings page. The lines and the recipient are the
// meeting's; the panel keeps only what is being typed.
Rectangle {
    id: panel
    required property var session
    property string draft: ""
    property bool toMenu: false
    property bool moreMenu: false

    readonly property var chat: session ? session.features.chat : null
    readonly property bool settingsPage: chat ? chat.panel === 2 : false
    // Read so the rules follow the host flag, the switches and the tiles.
    readonly property bool canWrite: {
        void (view.session);
        void (session?.isHost);
        void (session?.features.hostTools.switches);
        return view.canWrite();
    }

    objectName: "chatPanel"
    implicitWidth: 380
    radius: 8
    color: MtMenuLook.panel
    border.color: MtMenuLook.panelEdge
    border.width: 1
    clip: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Chat"
    // Opened from the bar or by its shortcut, the chat is there to be written in.
    Component.onCompleted: if (!settingsPage && canWrite) box.forceActiveFocus()

    MtChatView {
        id: view
        session: panel.session
    }

    function send() {
        const text = draft;
        draft = "";
        box.text = "";
        panel.chat.sendChat(text);
    }

    Item {
        id: header
        width: parent.width
        height: 46
        Text {
            objectName: "chatTitle"
            x: 40
            width: parent.width - 110
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 1
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: view.title(panel.session?.topic ?? "", panel.settingsPage)
            font: TdxTheme.font(14, Font.DemiBold)
            color: MtMenuLook.title
        }
        MtBarButton {
            objectName: "chatBack"
            visible: panel.settingsPage
            x: 7
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            corner: 4
            tip: "Back"
            onActivated: panel.chat.showChatPage()
            contentItem: MtLineIcon { data: MtIcons.chevronLeft; box: 30; color: MtMenuLook.hint }
        }
        MtBarButton {
            id: moreButton
            objectName: "chatMore"
            anchors.right: closeButton.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            corner: 4
            tip: "More"
            onActivated: panel.moreMenu = !panel.moreMenu
            contentItem: MtLineIcon { data: MtIcons.ellipsis; color: MtMenuLook.hint; lineWidth: 2.4 }
            ShFitPopup {
                objectName: "chatMoreMenu"
                visible: panel.moreMenu
                align: ShPopupFit.End
                padding: 0
                background: null
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                onClosed: panel.moreMenu = false
                contentItem: MtMenuCard {
                    minWidth: 208
                    MtMenuRow {
                        title: "Chat settings"
                        onTriggered: { panel.moreMenu = false; panel.chat.showSettingsPage(); }
                    }
                    MtMenuRow {
                        title: "Clear chat on this computer"
                        onTriggered: { panel.moreMenu = false; panel.chat.clearLocal(); }
                    }
                }
            }
        }
        MtBarButton {
            id: closeButton
            objectName: "chatClose"
            anchors.right: parent.right
            anchors.rightMargin: 7
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            corner: 4
            tip: "Close"
            onActivated: panel.chat.closePanel()
            contentItem: MtLineIcon { data: MtIcons.cross; color: MtMenuLook.hint; lineWidth: 1.6 }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: MtMenuLook.panelEdge }
    }

    // The settings page.
    Column {
        visible: panel.settingsPage
        anchors.top: header.bottom
        anchors.topMargin: 12
        x: 16
        width: parent.width - 28
        spacing: 4
        Item {
            width: parent.width
            height: 28
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Show chat previews"
                font: TdxTheme.font(13)
                color: MtMenuLook.title
            }
            Switch {
                objectName: "previewsSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: view.previews()
                onToggled: view.setPreviews(checked)
                Accessible.name: "Show chat previews"
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Show new messages on the meeting screen while the chat is closed."
            font: TdxTheme.font(11.5)
            color: MtMenuLook.quiet
        }
    }

    // The lines.
    ListView {
        id: lines
        objectName: "chatLines"
        visible: !panel.settingsPage
        anchors.top: header.bottom
        anchors.bottom: compose.top
        x: 12
        width: parent.width - 24
        topMargin: 6.5
        bottomMargin: 6.5
        spacing: 10
        clip: true
        model: panel.chat ? panel.chat.model : null
        ScrollBar.vertical: ScrollBar {}
        onCountChanged: Qt.callLater(positionViewAtEnd)
        Component.onCompleted: positionViewAtEnd()
        header: Text {
            visible: lines.count === 0
            width: lines.width
            height: visible ? implicitHeight + 25 : 0
            topPadding: 25
            leftPadding: 10
            rightPadding: 10
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Messages sent here go to everyone in the meeting."
            font: TdxTheme.font(11)
            color: MtMenuLook.quiet
        }
        delegate: MtChatBubble {
            required property var model
            who: model.who
            text: model.text
            mine: model.mine
            direct: model.direct
            clock: model.clock
            notSent: model.notSent
            maxWidth: lines.width
            showPicture: view.showPicture()
            initials: view.initials(view.pictureName(model.who, model.mine, panel.session?.selfName ?? ""))
            onRetry: panel.chat.chatRoomPost(model.clientMsgId)
        }
    }

    // The composer.
    Column {
        id: compose
        visible: !panel.settingsPage
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: parent.width
        spacing: 5
        Rectangle { width: parent.width; height: 1; color: MtMenuLook.rule }

        Text {
            objectName: "chatOff"
            visible: !panel.canWrite
            x: 12
            width: parent.width - 24
            topPadding: 6
            text: "Chat is turned off."
            font: TdxTheme.font(10.5)
            color: MtMenuLook.quiet
        }

        Row {
            visible: panel.canWrite
            x: 14
            topPadding: 10
            bottomPadding: 8
            spacing: 14
            Column {
                id: sendTo
                objectName: "sendTo"
                spacing: 5
                Accessible.role: Accessible.Button
                Accessible.name: "Send to"
                ToolTip.text: "Choose who receives your message"
                ToolTip.visible: sendToHover.hovered && !panel.toMenu && Window.window !== null
                ToolTip.delay: 600
                HoverHandler { id: sendToHover }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 40
                    radius: 20
                    color: MtMenuLook.bubble
                    border.color: "white"
                    border.width: 1.5
                    MtLineIcon { anchors.centerIn: parent; width: 16; height: 16; data: MtIcons.people; lineWidth: 1.6 }
                }
                Text {
                    objectName: "recipientName"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, 96)
                    elide: Text.ElideRight
                    text: panel.chat && panel.chat.toId.length > 0 ? panel.chat.toName : "Everyone"
                    font: TdxTheme.font(11.5, Font.DemiBold)
                    color: "white"
                }
                TapHandler { onTapped: panel.toMenu = !panel.toMenu }
                ShFitPopup {
                    objectName: "chatToMenu"
                    visible: panel.toMenu
                    side: ShPopupFit.Above
                    gap: 6
                    padding: 0
                    background: null
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    onClosed: panel.toMenu = false
                    onAboutToShow: picker.model = view.recipients()
                    contentItem: MtMenuCard {
                        minWidth: 208
                        Repeater {
                            id: picker
                            delegate: MtMenuRow {
                                required property var modelData
                                title: modelData.name
                                checkColumn: true
                                checked: (panel.chat?.toId ?? "") === modelData.id
                                onTriggered: {
                                    panel.toMenu = false;
                                    panel.chat.pickRecipient(modelData.id, modelData.id.length > 0 ? modelData.name : "");
                                }
                            }
                        }
                    }
                }
            }
            Rectangle { y: 2; width: 1; height: 36; color: MtMenuLook.strip }
            Column {
                spacing: 5
                Accessible.role: Accessible.Button
                Accessible.name: "New chat"
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 40
                    radius: 20
                    color: MtMenuLook.circle
                    MtLineIcon { anchors.centerIn: parent; width: 16; height: 16; data: MtIcons.plus }
                }
                Text {
                    text: "New chat"
                    font: TdxTheme.font(11.5)
                    color: MtMenuLook.soft
                }
                TapHandler { onTapped: panel.toMenu = !panel.toMenu }
            }
            Text {
                visible: panel.chat ? panel.chat.toId.length > 0 : false
                height: 40
                verticalAlignment: Text.AlignVCenter
                text: "(Direct message)"
                font: TdxTheme.font(10.5)
                color: MtMenuLook.danger
            }
        }

        Rectangle {
            visible: panel.canWrite
            width: parent.width
            height: 26
            color: MtMenuLook.strip
            Row {
                anchors.centerIn: parent
                spacing: 6
                ShSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "person"
                    size: 10
                    color: MtMenuLook.quiet
                }
                Text {
                    objectName: "chatAudienceNote"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, panel.width - 24 - 16)
                    elide: Text.ElideRight
                    text: "Who can see your messages? The people you send them to"
                    font: TdxTheme.font(11)
                    color: MtMenuLook.quiet
                }
            }
        }

        Item {
            visible: panel.canWrite
            width: parent.width
            height: 52
            // The cursor alone is too thin to find: the box is ringed while it has the keyboard.
            ShRoundFill {
                x: 6
                y: 4
                width: parent.width - 12
                height: parent.height - 6
                radius: 6
                visible: box.activeFocus
                edge: TdxRoles.stFocusLilac
                edgeWidth: 2
            }
            TextInput {
                id: box
                objectName: "chatBox"
                x: 14
                y: 10
                width: parent.width - 28
                height: parent.height - 16
                font: TdxTheme.font(13)
                color: "white"
                clip: true
                focus: true
                activeFocusOnTab: true
                onTextEdited: panel.draft = text
                onAccepted: panel.send()
                Accessible.role: Accessible.EditableText
                Accessible.editable: true
                Accessible.name: placeholderText.text
                Text {
                    id: placeholderText
                    visible: box.text.length === 0
                    text: view.placeholder(panel.chat?.toId ?? "", panel.chat?.toName ?? "")
                    font: box.font
                    color: MtMenuLook.quiet
                }
                Component.onCompleted: text = panel.draft
            }
        }

        Row {
            visible: panel.canWrite
            x: 8
            width: parent.width - 16
            spacing: 4
            MtBarButton {
                id: emojiButton
                objectName: "emojiButton"
                width: 32
                height: 30
                corner: 8
                tip: "Emoji"
                onActivated: {
                    box.forceActiveFocus();
                    emojiPicker.visible = !emojiPicker.visible;
                }
                contentItem: MtLineIcon { data: MtIcons.smile; box: 28; color: MtMenuLook.soft; lineWidth: 1.4 }
                // The picked emoji goes in at the text box's insertion point.
                ShFitPopup {
                    id: emojiPicker
                    objectName: "emojiPicker"
                    side: ShPopupFit.Above
                    // The palette takes the keyboard, so that Tab reaches its emoji and Escape
                    // closes it; the emoji button has it back after, unless a pick gave it to the box.
                    focus: true
                    onClosed: {
                        const now = emojiButton.Window.activeFocusItem
                        if (!now || now === emojiButton.Window.contentItem)
                            emojiButton.forceActiveFocus(Qt.TabFocusReason)
                    }
                    padding: 6
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    background: Rectangle {
                        radius: 8
                        color: MtMenuLook.menu
                        border.color: MtMenuLook.menuEdge
                        border.width: 1
                    }
                    contentItem: Grid {
                        objectName: "emojiGrid"
                        columns: 8
                        Repeater {
                            model: view.emojis()
                            delegate: MtBarButton {
                                required property string modelData
                                objectName: "emoji:" + modelData
                                width: 34
                                height: 34
                                corner: 6
                                tip: modelData
                                onActivated: {
                                    box.insert(box.cursorPosition, modelData);
                                    panel.draft = box.text;
                                    box.forceActiveFocus();
                                    emojiPicker.close();
                                }
                                contentItem: Text {
                                    text: parent.modelData
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font: TdxTheme.font(18)
                                }
                            }
                        }
                    }
                }
            }
            MtChatExtraButtons { session: panel.session }
            Item { width: parent.width - 32 - 34 - extrasWidth - 12; height: 1; readonly property real extrasWidth: 38 + 2 * 32 + 8 }
            MtBarButton {
                objectName: "chatSend"
                width: 34
                height: 30
                corner: 8
                plate: MtMenuLook.circle
                tip: "Send (Enter)"
                onActivated: panel.send()
                contentItem: MtLineIcon { data: MtIcons.send; box: 30; color: MtMenuLook.brandSoft; lineWidth: 1.4 }
            }
        }
    }
}
