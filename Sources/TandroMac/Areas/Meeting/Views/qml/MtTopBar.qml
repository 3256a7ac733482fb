import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// The strip across the top of the room: the product's mark and name, the topic, then the
// encryption mark, the recording mark, the meeting clock and the View button.
Rectangle {
    id: bar
    required property var session
    required property Item room
    property real leadingInset: 0

    color: MtPalette.bar
    implicitHeight: 52

    Row {
        id: left
        anchors.left: parent.left
        anchors.leftMargin: bar.leadingInset + 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Item {
            width: 118
            height: 30
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 7
                ShLogoView {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 20
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Tandro"
                    font: TdxTheme.font(15, Font.DemiBold)
                    color: "white"
                }
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: MtBars.showTopic(bar.width)
            leftPadding: 6
            width: Math.min(implicitWidth, 360 + leftPadding, Math.max(0, right.x - left.x - 118 - 12))
            text: bar.session.topic
            elide: Text.ElideRight
            maximumLineCount: 1
            font: TdxTheme.font(14.5)
            color: "white"
        }
    }

    Row {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        // Original sound is on: one click goes back to noise removal.
        MtBarButton {
            objectName: "origSoundPill"
            visible: MtBars.showOrigSound(bar.session.window.x.voiceMode, bar.width)
            width: pillRow.implicitWidth + 16
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            corner: 5
            plate: TdxTheme.mtPill
            tip: "Original sound for musicians is on. Click to go back to Noise removal."
            Accessible.name: "Original sound for musicians: On"
            onActivated: bar.session.features.micMode.setVoiceMode(0, bar.session.features.micMode.echoCancel)
            contentItem: Item {
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 5
                    MtLineIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        data: MtIcons.mic
                        lineWidth: 2
                        color: TdxTheme.lilacInk
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Original sound for musicians: On"
                        font: TdxTheme.font(12)
                        color: "white"
                    }
                }
            }
        }

        MtBarButton {
            id: security
            width: 32
            height: 30
            objectName: "securityButton"
            tip: MtBars.securityTip(bar.session.features.encryption.verified)
            onActivated: bar.session.features.dialogs.openMenu("security")
            contentItem: Item {
                ShPathShape {
                    anchors.centerIn: parent
                    width: 16 * 22 / 24
                    height: 16
                    canvas: Qt.size(24, 24)
                    data: MtIcons.shield
                    color: MtPalette.shield
                }
                // A padlock only while end to end is in force, else the check mark.
                MtLineIcon {
                    objectName: "securityMark"
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    data: bar.session.features.encryption.verified ? MtIcons.padlock : MtIcons.check
                    lineWidth: bar.session.features.encryption.verified ? 1.9 : 2.4
                }
            }
            MtAnchor { name: "security"; room: bar.room }
        }

        // The meeting is being recorded: in the cloud, or on another participant's computer.
        Item {
            id: recMark
            objectName: "recordingMark"
            readonly property bool cloud: bar.session.features.roomInfo.recording
            readonly property string tip: cloud ? "Cloud recording is on" : bar.session.features.recorder.othersRecordingText
            visible: cloud || bar.session.features.recorder.othersRecording
            width: recRow.implicitWidth + 12
            height: 30
            Accessible.role: Accessible.StaticText
            Accessible.name: tip
            ToolTip.text: tip
            ToolTip.visible: recHover.hovered && Window.window !== null
            ToolTip.delay: 600
            HoverHandler { id: recHover }
            Row {
                id: recRow
                anchors.centerIn: parent
                spacing: 5
                // The cloud for a cloud recording; a recording on someone's computer has the
                // record mark of the Record tile.
                ShPathShape {
                    objectName: "recordingCloud"
                    visible: recMark.cloud
                    anchors.verticalCenter: parent.verticalCenter
                    width: 17
                    height: 17
                    canvas: Qt.size(24, 24)
                    data: MtIcons.cloud
                    color: MtPalette.recRed
                }
                MtLineIcon {
                    objectName: "recordingLocal"
                    visible: !recMark.cloud
                    anchors.verticalCenter: parent.verticalCenter
                    width: 17
                    height: 17
                    data: MtIcons.record
                    color: MtPalette.recRed
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "REC"
                    font: TdxTheme.font(13.5)
                    color: "white"
                }
            }
            MtAnchor { name: "rec"; room: bar.room }
        }

        Row {
            objectName: "meetingTimer"
            visible: bar.session.features.roomInfo.showTimer
            height: 30
            spacing: 5
            leftPadding: 4
            rightPadding: 4
            Accessible.name: "Meeting duration"
            MtLineIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                data: MtIcons.clock
                lineWidth: 2
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: MtBars.clockText(bar.session.features.roomInfo.clock)
                font: TdxTheme.font(13)
                color: "white"
            }
        }

        MtBarButton {
            width: 32
            height: 30
            objectName: "viewButton"
            tip: "View"
            onActivated: bar.session.features.dialogs.openMenu("view")
            contentItem: Item {
                MtLineIcon {
                    anchors.centerIn: parent
                    width: 14.7
                    height: 14.7
                    data: MtIcons.grid
                    lineWidth: 2
                }
            }
            MtAnchor { name: "view"; room: bar.room }
        }
    }
}
