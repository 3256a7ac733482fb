import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// The bar along the bottom of the room: audio and video, then participants, chat, reactions,
// share, captions, host tools and More, and the End or Leave button. Items that do not fit
// fold into More in a fixed order; items the user removed never show.
Rectangle {
    id: bar
    required property var session
    required property var share
    required property var captions
    required property Item room
    // While one of the bar's menus is open no item shows its tip: it would lie over the menu.
    readonly property bool menuOpen: session.features.dialogs.menu.length > 0

    readonly property int hidden: MtBars.hidden(width, session.window.x.toolbarRemoved, session.isHost,
                                                captionsPinned)
    readonly property bool captionsPinned: session.window.x.captionsPinned && session.isHost

    color: MtPalette.bar
    implicitHeight: 68

    // Made as the room opens: the keyboard goes to the microphone, unless a Tab stop of the
    // window has taken it already (the window's own root holds it for its shortcuts).
    Component.onCompleted: Qt.callLater(bar.takeFirstKeys)
    function takeFirstKeys() {
        const now = Window.activeFocusItem
        if (!now || !now.activeFocusOnTab)
            audioCell.takeKeys()
    }

    Row {
        id: leftGroup
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        MtToolCell {
            id: audioCell
            menuOpen: bar.menuOpen
            // Left computer audio, the button is the way back to it.
            label: bar.session.features.localMedia.audioLeft ? "Join audio" : "Audio"
            tip: MtBars.audioTip(bar.session.features.localMedia.audioLeft, bar.session.features.localMedia.micOn)
            minWidth: 83
            anchorName: "audio"
            room: bar.room
            hasCaret: true
            caretTip: "Audio options"
            focusTick: bar.session.window.controlsFocus
            onActivated: bar.session.features.localMedia.toggleMic()
            onCaretActivated: bar.session.features.dialogs.openMenu("audio")
            MtLineIcon { anchors.fill: parent; data: MtIcons.mic }
            MtMicLevelView { anchors.fill: parent; meter: bar.session.features.micMeter }
            MtStrike { visible: !bar.session.features.localMedia.micOn }
        }
        MtToolCell {
            menuOpen: bar.menuOpen
            label: "Video"
            tip: bar.session.features.localMedia.camOn ? "Stop my video" : "Start my video"
            minWidth: 83
            anchorName: "video"
            room: bar.room
            hasCaret: true
            caretTip: "Video options"
            onActivated: bar.session.features.localMedia.toggleCam()
            onCaretActivated: bar.session.features.dialogs.openMenu("video")
            MtLineIcon { anchors.fill: parent; data: MtIcons.camera }
            MtStrike { visible: !bar.session.features.localMedia.camOn }
        }
    }

    Row {
        id: centreGroup
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: Math.max(0, leftGroup.x + leftGroup.width + 6 - (bar.width - width) / 2)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        MtToolCell {
            menuOpen: bar.menuOpen
            visible: !(bar.hidden & MtBars.Participants)
            label: "Participants"
            tip: "Open the participants list"
            minWidth: 90
            anchorName: "participants"
            room: bar.room
            hasCaret: true
            caretTip: "Participant options"
            onActivated: bar.session.features.hostTools.toggleParticipantsPanel()
            onCaretActivated: bar.session.features.dialogs.openMenu("participants")
            MtLineIcon { width: 24; height: 24; data: MtIcons.people }
            Text {
                x: 27
                y: 2
                text: bar.session.features.tiles.peopleCount
                font: TdxTheme.font(12)
                color: "white"
            }
        }
        MtToolCell {
            menuOpen: bar.menuOpen
            visible: !(bar.hidden & MtBars.Chat)
            label: "Chat"
            tip: "Open chat"
            minWidth: 83
            anchorName: "chat"
            room: bar.room
            hasCaret: true
            caretTip: "Chat options"
            onActivated: bar.session.features.chat.toggleChatPanel()
            onCaretActivated: bar.session.features.dialogs.openMenu("chat")
            MtLineIcon { anchors.fill: parent; data: MtIcons.bubble }
            // Lines that came while the chat panel was closed.
            Rectangle {
                objectName: "chatBadge"
                visible: bar.session.features.chat.unread > 0
                x: 14
                y: -6
                width: Math.max(14, badgeText.implicitWidth + 6)
                height: 14
                radius: 7
                color: MtPalette.recRed
                Accessible.role: Accessible.StaticText
                Accessible.name: badgeText.text + " unread"
                Text {
                    id: badgeText
                    objectName: "chatBadgeText"
                    anchors.centerIn: parent
                    text: MtBars.badgeText(bar.session.features.chat.unread)
                    font: TdxTheme.font(9, Font.DemiBold)
                    color: "white"
                }
            }
        }
        MtToolCell {
            menuOpen: bar.menuOpen
            visible: !(bar.hidden & MtBars.React)
            label: "React"
            tip: "React"
            minWidth: 77
            anchorName: "react"
            room: bar.room
            hasCaret: true
            caretTip: "Reactions"
            onActivated: bar.session.features.dialogs.openMenu("react")
            onCaretActivated: bar.session.features.dialogs.openMenu("reactOptions")
            MtLineIcon { anchors.fill: parent; data: MtIcons.heart }
        }
        MtToolCell {
            menuOpen: bar.menuOpen
            visible: !(bar.hidden & MtBars.Share)
            label: bar.share && bar.share.isSharing ? "Stop share" : "Share"
            tip: label
            minWidth: 77
            anchorName: "share"
            room: bar.room
            hasCaret: true
            caretTip: "Share options"
            available: bar.share !== null && bar.share.available
            unavailableTip: MtBars.notYet("Screen sharing")
            // The share menu's rows do not need a capture.
            caretAvailable: true
            onCaretActivated: bar.session.features.dialogs.openMenu("share")
            onActivated: {
                if (bar.share.isSharing)
                    bar.share.stop();
                else if (bar.session.features.hostTools.shareStartAllowed())
                    bar.share.pickAndStart();
            }
            MtLineIcon {
                anchors.fill: parent
                data: MtIcons.share
                color: bar.share && bar.share.isSharing ? MtPalette.strike : "white"
            }
        }
        MtToolCell {
            menuOpen: bar.menuOpen
            visible: bar.captionsPinned
            label: bar.captions && bar.captions.isOn ? "Hide captions" : "Show captions"
            tip: label
            minWidth: 90
            anchorName: "captions"
            objectName: "toolCaptions"
            room: bar.room
            hasCaret: true
            caretTip: "Caption options"
            available: bar.captions !== null && bar.captions.available
            unavailableTip: bar.captions ? bar.captions.unavailableReason : MtBars.notYet("Live captions")
            onActivated: bar.captions.toggle()
            onCaretActivated: bar.captions.askMenu(0)
            MtLineIcon { anchors.fill: parent; data: MtIcons.captions; lineWidth: 1.5 }
        }
        MtToolCell {
            menuOpen: bar.menuOpen
            visible: bar.session.isHost && !(bar.hidden & MtBars.HostTools)
            label: "Host tools"
            tip: "Host tools"
            minWidth: 77
            anchorName: "hostTools"
            room: bar.room
            onActivated: bar.session.features.dialogs.openMenu("hostTools")
            MtLineIcon { anchors.fill: parent; data: MtIcons.shield }
            ShPathShape {
                anchors.fill: parent
                canvas: Qt.size(24, 24)
                data: MtIcons.shieldQuarters
                color: "white"
            }
        }
        MtToolCell {
            menuOpen: bar.menuOpen
            label: "More"
            tip: "More"
            minWidth: 77
            anchorName: "more"
            room: bar.room
            onActivated: bar.session.features.dialogs.openMenu("more")
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.color: "white"
                border.width: 2
                Row {
                    anchors.centerIn: parent
                    spacing: 3.6 - 2.4
                    Repeater {
                        model: 3
                        Rectangle { width: 2.4; height: 2.4; radius: 1.2; color: "white" }
                    }
                }
            }
        }
    }

    MtBarButton {
        id: end
        objectName: "toolEnd"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: Math.max(72, endColumn.implicitWidth + 20)
        implicitHeight: 56
        corner: 18
        tip: endColumn.word
        opacity: bar.session.endMenuOpen ? 0 : 1
        onActivated: bar.session.features.dialogs.endClicked()
        contentItem: Item {
            Rectangle {
                anchors.fill: parent
                radius: 18
                color: "transparent"
                border.color: MtPalette.endEdge
                border.width: 1.5
            }
            Column {
                id: endColumn
                readonly property string word: bar.session.isHost ? "End" : "Leave"
                anchors.centerIn: parent
                spacing: 4
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 24
                    height: 24
                    Rectangle {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        radius: 10
                        color: "transparent"
                        border.color: MtPalette.endInk
                        border.width: 1.6
                    }
                    MtLineIcon {
                        anchors.fill: parent
                        data: MtIcons.cross
                        color: MtPalette.endInk
                        lineWidth: 1.5
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: endColumn.word
                    font: TdxTheme.font(12, Font.DemiBold)
                    color: "white"
                }
            }
        }
        MtAnchor { name: "end"; room: bar.room }
    }
}
