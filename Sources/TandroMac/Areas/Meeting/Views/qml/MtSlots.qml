import QtQuick
import Tandro.ShellKit
import Tandro.MeetingStage
import Tandro.Meeting.Join

// The places where the stage, the join screens and the mini window's video go. Each is a plain
// stand-in that names what belongs there.
QtObject {
    // A stand-in: the place's name, centred on the given colour.
    component Placeholder: Rectangle {
        property string label: ""
        color: "transparent"
        Accessible.name: label

        Text {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            text: parent.label
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            font: TdxTheme.font(14)
            color: TdxTheme.rgb(0x9CA1A8)
        }
    }

    // The stage with its tiles, over the stage colour; the anchors are the bars' items in the
    // room's coordinate space, for menus that open next to them.
    component StageSlot: Placeholder {
        required property var session
        property var anchors_: ({})
        label: session && session.topic.length > 0 ? session.topic : "Stage"
    }

    // The stage's overlays (welcome, connecting, notice, admit bar) over the stage.
    component OverlaySlot: Item {
        required property var session
    }

    // The side panel: 1 chat, 2 chat settings, 3 participants.
    component PanelSlot: Placeholder {
        required property var session
        required property int panel
        label: panel === 3 ? "Participants" : "Chat"
        color: TdxTheme.rgb(0x1A1A1A)
    }

    // One join screen per phase: 0 pre-join, 1 connecting, 2 passcode, 3 waiting room,
    // 5 failed, 6 the end card.
    component JoinSlot: Item {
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
            color: Qt.rgba(0, 0, 0, 0.1)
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
                text: "The meeting has ended"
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

    // The mini window's picture of one participant.
    component MiniVideoSlot: Item {
        id: mini
        property var track: null
        property bool mirrored: false

        MtVideoView {
            anchors.fill: parent
            source: mini.track
            fill: true
            mirror: mini.mirrored
        }
    }
}
