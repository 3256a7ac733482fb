import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views
import Tandro.Whiteboard
import Tandro.Captions

// The room: the top bar, the stage with its overlays, the toolbar and the side panel, with the
// menu layer, the cards and the dialogs over them. Bars collapse when hidden, never vanish.
Item {
    id: roomView
    required property var session
    required property var share
    required property var captions
    property real leadingInset: 0
    // The bars' items in this item's coordinates, by name.
    property var anchorRects: ({})

    // The side panel: 0 none, 1 chat, 2 chat settings, 3 participants.
    readonly property int panel: session.features.chat.panel
    readonly property bool barsHidden: session.window.x.barsHidden
    readonly property bool topCollapsed: MtBars.topBarCollapsed(session.window.x.barsHidden, session.window.x.fullScreen)
    readonly property bool toolCollapsed: MtBars.toolbarCollapsed(session.window.x.barsHidden)

    function setAnchor(name, rect) {
        const next = Object.assign({}, anchorRects);
        next[name] = rect;
        anchorRects = next;
    }

    Column {
        id: main
        anchors.fill: parent

        Item {
            id: topRow
            width: roomView.width
            height: roomView.topCollapsed ? 0 : 52
            opacity: roomView.topCollapsed ? 0 : 1
            enabled: !roomView.topCollapsed
            clip: true
            Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
            Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

            MtTopBar {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 52
                session: roomView.session
                room: roomView
                leadingInset: roomView.leadingInset
            }
        }

        Item {
            id: work
            width: roomView.width
            height: roomView.height - topRow.height

            Column {
                anchors.fill: parent

                Item {
                    id: stageArea
                    width: parent.width - MtBars.stageInset(roomView.panel)
                    height: parent.height - toolRow.height
                    clip: true

                    Rectangle {
                        anchors.fill: parent
                        color: MtPalette.roomBack
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 18
                        anchors.rightMargin: 18
                        color: MtPalette.stage
                    }
                    MtSlots.StageSlot {
                        anchors.fill: parent
                        anchors.leftMargin: 18
                        anchors.rightMargin: 18
                        session: roomView.session
                        share: roomView.share
                        anchors_: roomView.anchorRects
                    }
                    // A sample meeting has no live board: it must not take the shared board over.
                    Loader {
                        anchors.fill: parent
                        active: !roomView.session.isSample
                        sourceComponent: PgWbMeetingView { session: roomView.session }
                    }
                    MtSlots.OverlaySlot {
                        anchors.fill: parent
                        session: roomView.session
                    }
                    MtB3Overlays {
                        anchors.fill: parent
                        session: roomView.session
                    }
                    CcLayer {
                        anchors.fill: parent
                        ctl: roomView.captions
                    }
                    Loader {
                        anchors.fill: parent
                        active: roomView.session.window.x.audioTest
                        sourceComponent: MtAudioTestCard {
                            session: roomView.session
                            onDone: roomView.session.window.setAudioTest(false)
                        }
                    }
                }

                Item {
                    id: toolRow
                    width: parent.width
                    height: roomView.toolCollapsed ? 0 : 68
                    opacity: roomView.toolCollapsed ? 0 : 1
                    enabled: !roomView.toolCollapsed
                    clip: true
                    Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

                    MtToolbar {
                        id: toolbar
                        anchors.top: parent.top
                        width: MtBars.toolbarWidth(roomView.width, roomView.panel)
                        height: 68
                        session: roomView.session
                        share: roomView.share
                        captions: roomView.captions
                        room: roomView
                    }
                }
            }

            Loader {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 4
                anchors.rightMargin: 3.5
                anchors.bottomMargin: 3.5
                active: roomView.panel !== 0
                sourceComponent: roomView.panel === 3 ? peoplePanel : chatPanel
            }
            Component {
                id: chatPanel
                MtChatPanel {
                    width: 380
                    height: work.height - 7.5
                    session: roomView.session
                }
            }
            Component {
                id: peoplePanel
                MtParticipantsPanel {
                    width: 380
                    height: work.height - 7.5
                    session: roomView.session
                }
            }
        }
    }

    CcShareWindow {
        ctl: roomView.captions
    }

    MtMenuLayer {
        anchors.fill: parent
        session: roomView.session
        share: roomView.share
        captions: roomView.captions
        anchorRects: roomView.anchorRects
        folded: toolbar.hidden
    }

    // The one pending dialog, over everything; a new dialog is a new view.
    readonly property int dialogId: session.features.dialogs.dialogView.id ?? 0
    onDialogIdChanged: {
        dialogLoader.active = false;
        dialogLoader.active = dialogId > 0;
    }
    Loader {
        id: dialogLoader
        anchors.fill: parent
        active: false
        sourceComponent: MtSlots.DialogSlot {
            session: roomView.session
            record: roomView.session.features.dialogs.dialogView
        }
    }

    // The host's sharing rules, over the dialogs too.
    Loader {
        anchors.fill: parent
        active: roomView.session.window.x.advancedShare
        sourceComponent: MtAdvancedShareView { session: roomView.session }
    }

    Shortcut {
        sequence: "Escape"
        onActivated: {
            if (roomView.session.window.x.advancedShare)
                roomView.session.window.setAdvancedShare(false);
            else if (roomView.session.endMenuOpen || roomView.session.features.dialogs.menu.length === 0)
                roomView.session.features.dialogs.closeEndMenu();
            else
                roomView.session.features.dialogs.closeMenu();
        }
    }

    // Remote control of the shared screen: the ask window while someone asks, and the tab
    // with Stop while someone controls (the share bar takes the tab once it is there).
    Loader {
        active: roomView.share !== null && roomView.share.remote.askName !== ""
        sourceComponent: RmAskWindow { host: roomView.share.remote }
    }
}
