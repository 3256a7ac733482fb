import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// One screen per meeting phase over the room background: the join screens, the room, the
// failed screen and the end card.
Rectangle {
    id: screen
    required property var session
    required property var share
    required property var captions
    property real leadingInset: 0

    // The shell's phases: 0 pre-join, 1 joining, 2 passcode, 3 waiting, 4 room, 5 failed, 6 ended.
    readonly property int phase: session ? session.phase : 1

    implicitWidth: 640
    implicitHeight: 420
    color: MtPalette.roomBack

    Loader {
        anchors.fill: parent
        active: screen.session !== null && screen.phase === 4
        sourceComponent: MtRoomView {
            session: screen.session
            share: screen.share
            captions: screen.captions
            leadingInset: screen.leadingInset
        }
    }

    // The passcode screen sits on a light veil.
    Rectangle {
        anchors.fill: parent
        visible: screen.phase === 2
        color: TdxTheme.shade(0.1)
    }

    Loader {
        anchors.fill: parent
        active: screen.session !== null && screen.phase !== 4
        sourceComponent: MtSlots.JoinSlot {
            session: screen.session
            phase: screen.phase
        }
    }
}
