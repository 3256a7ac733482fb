import QtQuick
import Tandro.ShellKit
import Tandro.MeetingStage
import Tandro.Meeting.Views

// The open card of the room, placed next to the bar item it belongs to, over an invisible
// catcher: a click anywhere else in the room only closes it. The end question draws itself.
Item {
    id: menuLayer
    required property var session
    // The bars' items in the room's coordinates, by name.
    required property var anchorRects

    readonly property string menu: session ? session.dialogs.menu : ""
    readonly property bool shown: menu === "security" || menu === "info"

    visible: shown

    // The item's frame, else the fallback's when other items are known, else a place above
    // the middle of the toolbar.
    function anchorOf(key, fallback) {
        const rects = anchorRects || {};
        if (rects[key])
            return rects[key];
        if (Object.keys(rects).length > 0 && rects[fallback])
            return rects[fallback];
        return Qt.rect(width * 0.5, height - 68, 80, 64);
    }

    MouseArea {
        objectName: "menuCatcher"
        anchors.fill: parent
        enabled: menuLayer.shown
        acceptedButtons: Qt.AllButtons
        onClicked: menuLayer.session.closeMenu()
    }

    // Below its item, the right edges lined up.
    Item {
        id: securityPlace
        readonly property rect at: menuLayer.anchorOf("security", "view")
        visible: menuLayer.menu === "security"
        x: at.x + at.width - width
        y: at.y + at.height + 2
        width: securityCard.width
        height: securityCard.height

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Loader {
            id: securityCard
            active: securityPlace.visible && !!menuLayer.session
            sourceComponent: MtSecurityCard {
                objectName: "securityCard"
                stateText: menuLayer.session?.encryption?.text ?? ""
                verified: menuLayer.session?.encryption?.verified ?? false
                toggleShow: menuLayer.session?.encryption?.toggleShow ?? false
                toggleCan: menuLayer.session?.encryption?.toggleCan ?? false
                toggleOn: menuLayer.session?.encryption?.modeOn ?? false
                toggleReason: menuLayer.session?.encryption?.toggleReason ?? ""
                roomPass: menuLayer.session?.hostTools.roomPass ?? ""
                waitingRoom: menuLayer.session?.hostTools.waitingRoomOn ?? false
                locked: menuLayer.session?.hostTools.meetingLocked ?? false
                recording: menuLayer.session?.recording ?? false
                e2eeWanted: menuLayer.session?.encryption?.wanted ?? false
                e2eeRunning: menuLayer.session?.encryption?.running ?? false
                e2eeLock: menuLayer.session?.encryption?.lock ?? 0
                e2eeCode: menuLayer.session?.encryption?.code ?? ""
                onE2eeRequested: wantOn => {
                    menuLayer.session.closeMenu();
                    menuLayer.session.encryption.modeRequest(wantOn);
                }
            }
        }
    }

    // Above the More button, kept 8 points inside the room.
    Item {
        id: infoPlace
        readonly property rect at: menuLayer.anchorOf("more", "more")
        readonly property real estimate: 330
        visible: menuLayer.menu === "info"
        x: Math.max(Math.min(at.x, menuLayer.width - estimate - 8), 8)
        y: Math.max(at.y - 6, 0) - height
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
                roomPass: menuLayer.session?.hostTools.roomPass ?? ""
                inviteLink: menuLayer.session?.inviteLink ?? ""
                verified: menuLayer.session?.encryption?.verified ?? false
                onCopyLink: {
                    menuLayer.session.closeMenu();
                    menuLayer.session.copyInvite();
                }
            }
        }
    }
}
