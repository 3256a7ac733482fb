import QtQuick
import Tandro.ShellKit
import Tandro.MeetingStage
import Tandro.Meeting.Views

// The open card of the room, placed next to the bar item it belongs to, over an invisible
// catcher: a click anywhere else in the room only closes it. The end question draws itself.
Item {
    id: layer
    required property var session
    // The bars' items in the room's coordinates, by name.
    required property var anchorRects

    readonly property string menu: session ? session.menu : ""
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
        enabled: layer.shown
        acceptedButtons: Qt.AllButtons
        onClicked: layer.session.closeMenu()
    }

    // Below its item, the right edges lined up.
    Item {
        id: securityPlace
        readonly property rect at: layer.anchorOf("security", "view")
        visible: layer.menu === "security"
        x: at.x + at.width - width
        y: at.y + at.height + 2
        width: securityCard.width
        height: securityCard.height

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Loader {
            id: securityCard
            active: securityPlace.visible && !!layer.session
            sourceComponent: MtSecurityCard {
                objectName: "securityCard"
                stateText: layer.session?.e2eeText ?? ""
                verified: layer.session?.e2eeVerified ?? false
                toggleShow: layer.session?.e2eeToggleShow ?? false
                toggleCan: layer.session?.e2eeToggleCan ?? false
                toggleOn: layer.session?.e2eeModeOn ?? false
                toggleReason: layer.session?.e2eeToggleReason ?? ""
                roomPass: layer.session?.roomPass ?? ""
                waitingRoom: layer.session?.waitingRoomOn ?? false
                locked: layer.session?.meetingLocked ?? false
                recording: layer.session?.recording ?? false
                e2eeWanted: layer.session?.e2eeWanted ?? false
                e2eeRunning: layer.session?.e2eeRunning ?? false
                e2eeLock: layer.session?.e2eeLock ?? 0
                e2eeCode: layer.session?.e2eeCode ?? ""
                onE2eeRequested: wantOn => {
                    layer.session.closeMenu();
                    layer.session.e2eeModeRequest(wantOn);
                }
            }
        }
    }

    // Above the More button, kept 8 points inside the room.
    Item {
        id: infoPlace
        readonly property rect at: layer.anchorOf("more", "more")
        readonly property real estimate: 330
        visible: layer.menu === "info"
        x: Math.max(Math.min(at.x, layer.width - estimate - 8), 8)
        y: Math.max(at.y - 6, 0) - height
        width: infoCard.width
        height: infoCard.height

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        Loader {
            id: infoCard
            active: infoPlace.visible && !!layer.session
            sourceComponent: MtInfoCard {
                objectName: "infoCard"
                topic: layer.session?.topic ?? ""
                meetingId: layer.session?.meetingId ?? ""
                isHost: layer.session?.isHost ?? false
                selfName: layer.session?.selfName ?? ""
                roomPass: layer.session?.roomPass ?? ""
                inviteLink: layer.session?.inviteLink ?? ""
                verified: layer.session?.e2eeVerified ?? false
                onCopyLink: {
                    layer.session.closeMenu();
                    layer.session.copyInvite();
                }
            }
        }
    }
}
