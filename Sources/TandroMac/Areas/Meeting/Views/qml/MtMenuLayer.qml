import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.MeetingStage
import Tandro.Meeting.Views
import Tandro.Tasks
import Tandro.Whiteboard

// The open card of the room, placed next to the bar item it belongs to, over an invisible
// catcher: a click anywhere else in the room only closes it. The end question draws itself.
Item {
    id: menuLayer
    required property var session
    // The bars' items in the room's coordinates, by name.
    required property var anchorRects
    property var share: null
    property var captions: null

    // The toolbar items reached through More: 1 reactions, 2 host tools, 8 share.
    property int folded: 0

    readonly property string menu: session ? session.features.dialogs.menu : ""
    readonly property var rowMenus: ["audio", "video", "participants", "hostTools", "chat", "reactOptions", "share",
                                     "view", "recordMenu"]
    readonly property bool rowMenu: rowMenus.indexOf(menu) >= 0
    readonly property bool endMenu: menu === "end" || menu === "endFromClose"
    readonly property bool shown: menu === "security" || menu === "info" || rowMenu || menu === "react" || menu === "more"
                                  || endMenu || menu === "tasks" || menu === "whiteboard"

    MtMenuModel {
        id: menus
        session: menuLayer.session
    }

    visible: shown

    // The More grid, the End question and the encryption card take the keyboard when they
    // open, and so does a row menu opened from the keyboard or from one of those cards (More's
    // Record, say); Escape closes them, and what opened them has the keyboard back after.
    property Item opener: null
    // A More tile pressed with the pointer: the menu it opens leaves the keyboard, and so its
    // ring, where they were.
    property bool pointerOpened: false
    Keys.onEscapePressed: menuLayer.session.features.dialogs.closeMenu()
    onMenuChanged: {
        const m = menuLayer.menu
        const now = Window.activeFocusItem
        const byPointer = menuLayer.pointerOpened
        menuLayer.pointerOpened = false
        const byKeys = (!!menuLayer.opener || (!!now && now.visualFocus === true)) && !byPointer
        // Read from `m`: the bindings on the menu may not have followed it yet.
        const rows = menuLayer.rowMenus.indexOf(m) >= 0
        const card = m === "more" ? morePlace : m === "end" || m === "endFromClose" ? endPlace
                   : m === "security" ? securityPlace : rows && byKeys ? rowPlace : null
        if (card) {
            if (!menuLayer.opener)
                menuLayer.opener = Window.activeFocusItem
            Qt.callLater(menuLayer.takeKeys, card)
        } else if (menuLayer.opener) {
            const back = menuLayer.opener
            menuLayer.opener = null
            const now = Window.activeFocusItem
            if (!now || now === Window.contentItem || menuLayer.holds(now))
                back.forceActiveFocus(byPointer ? Qt.OtherFocusReason : Qt.TabFocusReason)
        }
    }
    function holds(item) {
        for (let up = item; up; up = up.parent) {
            if (up === menuLayer)
                return true
        }
        return false
    }
    // The Tab stops inside a card, in Tab order.
    function stopsOf(card) {
        const out = []
        let stop = card.nextItemInFocusChain(true)
        for (let i = 0; stop && i < 300; ++i, stop = stop.nextItemInFocusChain(true)) {
            let inside = false
            for (let up = stop; up && !inside; up = up.parent)
                inside = up === card
            if (inside && out.indexOf(stop) < 0)
                out.push(stop)
            else if (out.length > 0)
                break
        }
        return out
    }
    // While a card is open the keyboard stays in it: Tab and Shift+Tab go round its stops, and
    // with `columns` set the arrows go along a row and from row to row. Called by the stops
    // themselves: a stop that takes Tab moves the keyboard on before its card hears the key.
    function cardKey(card, event, columns) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        const tab = event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab
        let step = 0
        if (tab)
            step = event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier) ? -1 : 1
        else if (columns > 0 && !(event.modifiers & Qt.ShiftModifier))
            step = event.key === Qt.Key_Left ? -1 : event.key === Qt.Key_Right ? 1
                 : event.key === Qt.Key_Up ? -columns : event.key === Qt.Key_Down ? columns : 0
        if (step === 0)
            return
        const stops = menuLayer.stopsOf(card)
        const at = stops.indexOf(Window.activeFocusItem)
        if (at < 0)
            return
        event.accepted = true
        const n = stops.length
        const next = tab ? (at + step + n) % n : Math.max(0, Math.min(n - 1, at + step))
        if (next !== at)
            stops[next].forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    // The card's first Tab stop takes the keyboard.
    function takeKeys(card) {
        if (!card.visible)
            return
        let stop = card.nextItemInFocusChain(true)
        for (let i = 0; stop && i < 300; ++i, stop = stop.nextItemInFocusChain(true)) {
            for (let up = stop; up; up = up.parent) {
                if (up === card) {
                    stop.forceActiveFocus(Qt.TabFocusReason)
                    return
                }
            }
        }
    }

    MouseArea {
        objectName: "menuCatcher"
        anchors.fill: parent
        enabled: menuLayer.shown
        acceptedButtons: Qt.AllButtons
        onClicked: menuLayer.session.features.dialogs.closeMenu()
    }

    // The End button's popup at the room's bottom, or the card under the room's top-right corner.
    Item {
        id: endPlace
        readonly property point at: MtMenuPlace.endPlace(menuLayer.menu === "endFromClose", menuLayer.anchorRects,
                                                         Qt.size(menuLayer.width, menuLayer.height),
                                                         Qt.size(width, height))
        visible: menuLayer.endMenu
        x: at.x
        y: at.y
        width: endView.width
        height: endView.height

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Loader {
            id: endView
            active: endPlace.visible && !!menuLayer.session
            sourceComponent: menuLayer.menu === "endFromClose" ? endCard : endPopup
        }
        Component { id: endPopup; MtEndPopup { session: menuLayer.session } }
        Component { id: endCard; MtEndCard { session: menuLayer.session } }
    }

    // Below its item, the right edges lined up.
    Item {
        id: securityPlace
        readonly property point at: MtMenuPlace.place("security", menuLayer.anchorRects,
                                                      Qt.size(menuLayer.width, menuLayer.height), menuLayer.folded,
                                                      Qt.size(width, height))
        visible: menuLayer.menu === "security"
        x: at.x
        y: at.y
        width: securityCard.width
        height: securityCard.height

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Loader {
            id: securityCard
            active: securityPlace.visible && !!menuLayer.session
            sourceComponent: MtSecurityCard {
                objectName: "securityCard"
                stateText: menuLayer.session?.features.encryption?.text ?? ""
                verified: menuLayer.session?.features.encryption?.verified ?? false
                toggleShow: menuLayer.session?.features.encryption?.toggleShow ?? false
                toggleCan: menuLayer.session?.features.encryption?.toggleCan ?? false
                toggleOn: menuLayer.session?.features.encryption?.modeOn ?? false
                toggleReason: menuLayer.session?.features.encryption?.toggleReason ?? ""
                roomPass: menuLayer.session?.features.hostTools.roomPass ?? ""
                waitingRoom: menuLayer.session?.features.hostTools.waitingRoomOn ?? false
                locked: menuLayer.session?.features.hostTools.meetingLocked ?? false
                recording: menuLayer.session?.features.roomInfo.recording ?? false
                e2eeWanted: menuLayer.session?.features.encryption?.wanted ?? false
                e2eeRunning: menuLayer.session?.features.encryption?.running ?? false
                e2eeLock: menuLayer.session?.features.encryption?.lock ?? 0
                e2eeCode: menuLayer.session?.features.encryption?.code ?? ""
                // Closing takes the card away: what comes after it must not need the card.
                onE2eeRequested: wantOn => {
                    const session = menuLayer.session;
                    session.features.dialogs.closeMenu();
                    session.features.encryption.modeRequest(wantOn);
                }
            }
        }
    }

    // Above the More button, kept 8 points inside the room.
    Item {
        id: infoPlace
        readonly property point at: MtMenuPlace.place("info", menuLayer.anchorRects,
                                                      Qt.size(menuLayer.width, menuLayer.height), menuLayer.folded,
                                                      Qt.size(width, height))
        visible: menuLayer.menu === "info"
        x: at.x
        y: at.y
        width: infoCard.width
        height: infoCard.height

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Loader {
            id: infoCard
            active: infoPlace.visible && !!menuLayer.session
            sourceComponent: MtInfoCard {
                objectName: "infoCard"
                topic: menuLayer.session?.topic ?? ""
                meetingId: menuLayer.session?.meetingId ?? ""
                isHost: menuLayer.session?.isHost ?? false
                selfName: menuLayer.session?.selfName ?? ""
                roomPass: menuLayer.session?.features.hostTools.roomPass ?? ""
                inviteLink: menuLayer.session?.inviteLink ?? ""
                verified: menuLayer.session?.features.encryption?.verified ?? false
                onCopyLink: {
                    const session = menuLayer.session;
                    session.features.dialogs.closeMenu();
                    session.copyInvite();
                }
            }
        }
    }

    // The row menus, placed by their controls.
    Item {
        id: rowPlace
        objectName: "rowMenu"
        readonly property point at: MtMenuPlace.place(menuLayer.menu, menuLayer.anchorRects,
                                                      Qt.size(menuLayer.width, menuLayer.height), menuLayer.folded,
                                                      Qt.size(rowCard.width, rowCard.height))
        visible: menuLayer.rowMenu
        x: at.x
        y: at.y
        width: rowCard.width
        height: rowCard.height

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        MtMenuCard {
            id: rowCard
            minWidth: menuLayer.menu === "participants" ? 231 : menuLayer.menu === "recordMenu" ? 260 : 208
            Repeater {
                // Read so the rows follow the devices, the switches and the host flag.
                model: {
                    void (menuLayer.session?.features.hostTools.switches);
                    void (menuLayer.session?.features.devices.micId);
                    void (menuLayer.session?.features.devices.speakerId);
                    void (menuLayer.session?.features.devices.camId);
                    void (menuLayer.session?.features.localMedia.audioLeft);
                    void (menuLayer.session?.features.localMedia.bgMode);
                    void (menuLayer.session?.features.localMedia.autoFraming);
                    void (menuLayer.session?.features.micMode.voiceMode);
                    void (menuLayer.session?.features.micMode.hiFi);
                    void (menuLayer.session?.features.micMode.echoCancel);
                    void (menuLayer.session?.isHost);
                    void (menuLayer.session?.features.tiles.viewSpeaker);
                    void (menuLayer.session?.features.tiles.hideSelf);
                    void (menuLayer.session?.features.tiles.currentShareKey);
                    void (menuLayer.session?.features.roomInfo.showTimer);
                    void (menuLayer.session?.features.recorder.localRecording);
                    void (menuLayer.session?.features.recorder.localRecPaused);
                    void (menuLayer.session?.features.recorder.recStopLocked);
                    void (menuLayer.session?.window.x);
                    return menuLayer.rowMenu ? menus.rows(menuLayer.menu) : [];
                }
                delegate: Loader {
                    id: entry
                    required property var modelData
                    width: parent ? parent.width : 0
                    sourceComponent: modelData.kind === "separator" ? separatorItem
                                   : modelData.kind === "header" ? headerItem : rowItem
                    Component { id: separatorItem; MtMenuSeparator {} }
                    Component {
                        id: headerItem
                        MtMenuHeader { title: entry.modelData.title; checkColumn: entry.modelData.checkColumn }
                    }
                    Component {
                        id: rowItem
                        MtMenuRow {
                            title: entry.modelData.title
                            checkColumn: entry.modelData.checkColumn
                            checked: entry.modelData.checked
                            danger: entry.modelData.danger
                            dim: !!entry.modelData.dim
                            tip: entry.modelData.tip ?? ""
                            reason: entry.modelData.reason ?? ""
                            onTriggered: menus.choose(menuLayer.menu, entry.modelData.action, entry.modelData.arg)
                            Keys.onTabPressed: event => menuLayer.cardKey(rowPlace, event, 0)
                            Keys.onBacktabPressed: event => menuLayer.cardKey(rowPlace, event, 0)
                        }
                    }
                }
            }
        }
    }

    // The whiteboard menu, where the share menu stands.
    Item {
        id: whiteboardPlace
        readonly property point at: MtMenuPlace.place("whiteboard", menuLayer.anchorRects,
                                                      Qt.size(menuLayer.width, menuLayer.height), menuLayer.folded,
                                                      Qt.size(width, height))
        visible: menuLayer.menu === "whiteboard"
        x: at.x
        y: at.y
        width: 280
        height: whiteboardMenu.item ? whiteboardMenu.item.height : 0

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Loader {
            id: whiteboardMenu
            active: whiteboardPlace.visible
            sourceComponent: PgWbMeetingPicker {
                border.color: MtMenuLook.menuEdge
                onCloseRequested: menuLayer.session.features.dialogs.closeMenu()
            }
        }
    }

    // The reaction panel: one click sends a reaction; the hand button raises or lowers the hand.
    Item {
        id: reactPlace
        objectName: "reactPanel"
        readonly property point at: MtMenuPlace.place("react", menuLayer.anchorRects,
                                                      Qt.size(menuLayer.width, menuLayer.height), menuLayer.folded,
                                                      Qt.size(width, height))
        visible: menuLayer.menu === "react"
        x: at.x
        y: at.y
        width: reactColumn.implicitWidth + 16
        height: reactColumn.implicitHeight + 16

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: MtMenuLook.menu
            border.color: MtMenuLook.menuEdge
            border.width: 1
        }
        Column {
            id: reactColumn
            x: 8
            y: 8
            spacing: 6
            Row {
                spacing: 4
                visible: reactions.count > 0
                Repeater {
                    id: reactions
                    model: {
                        void (menuLayer.session?.features.hostTools.switches);
                        return reactPlace.visible ? menus.reactions() : [];
                    }
                    delegate: MtBarButton {
                        required property string modelData
                        objectName: "reaction:" + modelData
                        width: 44
                        height: 44
                        corner: 8
                        tip: modelData
                        // Sent before the menu closes: closing takes this button away.
                        onActivated: {
                            const session = menuLayer.session;
                            session.features.reactions.sendReaction(modelData);
                            session.features.dialogs.closeMenu();
                        }
                        contentItem: Text {
                            text: parent.modelData
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font: TdxTheme.font(24)
                        }
                    }
                }
            }
            MtBarButton {
                id: handButton
                objectName: "handButton"
                readonly property bool up: menuLayer.session?.features.reactions.myHand ?? false
                width: Math.max(reactions.count * 48 - 4, handText.implicitWidth + 24)
                height: 32
                corner: 8
                plate: MtMenuLook.menuHover
                tip: up ? "Lower hand" : "Raise hand"
                onActivated: {
                    const session = menuLayer.session;
                    session.features.reactions.toggleHand();
                    session.features.dialogs.closeMenu();
                }
                contentItem: Text {
                    id: handText
                    text: { void (handButton.up); return menus.handLabel(); }
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: TdxTheme.font(14)
                    color: "white"
                }
            }
        }
    }

    // The More grid: the items without a toolbar button of their own, then the meeting's
    // information and the settings.
    Item {
        id: morePlace
        objectName: "moreGrid"
        readonly property point at: MtMenuPlace.place("more", menuLayer.anchorRects,
                                                      Qt.size(menuLayer.width, menuLayer.height), menuLayer.folded,
                                                      Qt.size(width, height))
        visible: menuLayer.menu === "more"
        x: at.x
        y: at.y
        width: 231 + 16
        height: grid.implicitHeight + 12

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: MtMenuLook.menu
            border.color: MtMenuLook.menuEdge
            border.width: 1
        }
        Column {
            id: grid
            x: 8
            y: 6
            spacing: 4
            readonly property var tiles: {
                void (menuLayer.session?.isHost);
                void (menuLayer.session?.window.x);
                void (menuLayer.session?.features.roomInfo.recording);
                void (menuLayer.session?.features.recorder.localRecording);
                void (menuLayer.share?.isSharing);
                void (menuLayer.captions?.isOn);
                return morePlace.visible ? menus.moreTiles(menuLayer.folded, menuLayer.share, menuLayer.captions) : [];
            }
            readonly property var footer: menus.moreFooter(tiles, menuLayer.session?.window.x.toolbarRemoved ?? 0,
                                                           menuLayer.session?.window.x.captionsPinned ?? false)
            Grid {
                columns: 3
                Repeater {
                    model: grid.tiles
                    delegate: Item {
                        id: tileItem
                        required property var modelData
                        readonly property string reason: modelData.reason ?? ""
                        width: 77
                        height: 62
                        MtBarButton {
                            objectName: "moreTile:" + tileItem.modelData.id
                            x: 1
                            y: 1
                            width: 75
                            height: 60
                            corner: 6
                            tip: tileItem.modelData.id
                            available: tileItem.reason.length === 0
                            unavailableTip: tileItem.reason
                            Keys.onPressed: event => menuLayer.cardKey(morePlace, event, 3)
                            onActivated: {
                                menuLayer.pointerOpened = hovered
                                if (tileItem.modelData.action === "share")
                                    menus.moreShare(menuLayer.share)
                                else
                                    menus.choose("more", tileItem.modelData.action)
                            }
                            contentItem: Column {
                                spacing: 6
                                topPadding: 8
                                MtLineIcon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 18
                                    height: 18
                                    data: MtIcons[tileItem.modelData.icon] ?? MtIcons.grid
                                    lineWidth: 1.6
                                }
                                Text {
                                    width: 75
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    text: tileItem.modelData.id
                                    font: TdxTheme.font(12)
                                    color: "white"
                                }
                            }
                        }
                        // "Add to toolbar" for an item the toolbar can show again.
                        TapHandler {
                            enabled: tileItem.modelData.pin !== 0
                            acceptedButtons: Qt.RightButton
                            onTapped: pinMenu.popup()
                        }
                        Menu {
                            id: pinMenu
                            MenuItem {
                                objectName: "addToToolbar"
                                text: "Add to toolbar"
                                onTriggered: menus.choose("more", "pin", String(tileItem.modelData.pin))
                            }
                        }
                    }
                }
            }
            // Pinning explained, and Reset once the toolbar differs from its default.
            Item {
                objectName: "moreFooter"
                visible: grid.footer.shown
                width: 231
                height: visible ? Math.max(hint.implicitHeight, reset.implicitHeight) + 8 : 0
                Text {
                    id: hint
                    x: 8
                    y: 6
                    width: parent.width - 8 - 4 - (reset.visible ? reset.width + 4 : 4)
                    text: grid.footer.hint
                    elide: Text.ElideRight
                    font: TdxTheme.font(11)
                    color: TdxRoles.mtDimInk
                }
                MtBarButton {
                    id: reset
                    objectName: "moreReset"
                    visible: grid.footer.reset
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    y: 6
                    width: resetText.implicitWidth + 8
                    height: resetText.implicitHeight
                    tip: "Reset"
                    Keys.onPressed: event => menuLayer.cardKey(morePlace, event, 3)
                    onActivated: menus.choose("more", "reset")
                    contentItem: Text {
                        id: resetText
                        text: "Reset"
                        font: TdxTheme.font(11)
                        color: MtMenuLook.brandSoft
                    }
                }
            }
        }
    }

    // The tasks panel above the More button: the host hands tasks to the class.
    Item {
        id: tasksPlace
        objectName: "tasksPanel"
        readonly property point at: MtMenuPlace.place("tasks", menuLayer.anchorRects,
                                                      Qt.size(menuLayer.width, menuLayer.height), menuLayer.folded,
                                                      Qt.size(width, height))
        visible: menuLayer.menu === "tasks"
        x: at.x
        y: at.y
        width: tasksCard.width
        height: tasksCard.height

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Loader {
            id: tasksCard
            active: tasksPlace.visible && !!menuLayer.session
            sourceComponent: PgTaskMeetingPanel {
                meetingId: menuLayer.session?.meetingId ?? ""
                topic: menuLayer.session?.topic ?? ""
                canCreate: menuLayer.session?.isHost ?? false
                seats: menus.taskSeats(menuLayer.session ? menuLayer.session.features.tiles.model.count : 0)
                prefillUserId: menuLayer.session?.window.x.tasksPrefill ?? ""
            }
        }
    }
}
