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
            message: join.session.failText
            done: function () { join.session.goHome() }
        }
    }
    Column {
        anchors.centerIn: parent
        spacing: 16
        visible: join.phase === 6

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, join.width - 48)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            objectName: "endTitle"
            text: MtStageText.statusTitle(join.session && join.session.endCard !== undefined ? join.session.endCard : 1)
            font: TdxTheme.font(18, Font.DemiBold)
            color: TdxTheme.rgb(0xF5F5F5)
        }
        MtBarButton {
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: way.implicitWidth + 32
            implicitHeight: 36
            corner: 8
            plate: TdxTheme.rgb(0x2D2D2D)
            tip: way.text
            onActivated: join.session.cancelJoin()
            contentItem: Text {
                id: way
                text: "Back to Home"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: TdxTheme.font(14, Font.DemiBold)
                color: "white"
            }
        }
    }
}
