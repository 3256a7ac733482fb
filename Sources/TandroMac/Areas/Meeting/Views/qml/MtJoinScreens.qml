import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Join
import Tandro.MeetingStage

// The join screens of the meeting window, one per phase: 0 pre-join, 1 connecting, 2 passcode,
// 3 waiting room, 5 failed, 6 the end card.
Item {
    id: join
    required property var session
    required property int phase

    Loader {
        anchors.fill: parent
        active: join.session !== null && join.phase === 0
        sourceComponent: MtPrejoinView {
            session: join.session
            prejoin: join.session.prejoin
        }
    }
    Loader {
        anchors.centerIn: parent
        active: join.session !== null && join.phase === 1
        sourceComponent: MtJoiningView {
            cancel: function () { join.session.cancelJoin() }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: join.phase === 2
        color: TdxTheme.shade(0.1)
    }
    Loader {
        anchors.centerIn: parent
        active: join.session !== null && join.phase === 2
        sourceComponent: MtPasscodeView {
            session: join.session
        }
    }
    Loader {
        anchors.fill: parent
        active: join.session !== null && join.phase === 3
        sourceComponent: MtWaitRoomView {
            session: join.session
            prejoin: join.session.prejoin
        }
    }
    Loader {
        anchors.centerIn: parent
        active: join.session !== null && join.phase === 5
        sourceComponent: MtFailedView {
            message: join.session.cards.failText
            done: function () { join.session.goHome() }
        }
    }
    // Why the meeting stopped; the session counts an ended meeting's and a leave's card down.
    Loader {
        anchors.fill: parent
        active: join.session !== null && join.phase === 6
        sourceComponent: MtStatusCardView {
            objectName: "statusCard"
            card: join.session.cards.endCard
            signedIn: join.session.signedIn
            secondsLeft: join.session.cards.statusLeft
            hasSecondary: MtStageText.statusSecondary(card, signedIn)
            onPrimary: join.session.goHome()
            onSecondary: join.session.goHome()
        }
    }
}
