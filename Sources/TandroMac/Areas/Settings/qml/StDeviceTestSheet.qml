import QtQuick
import Tandro.Core
import Tandro.MeetingStage
import Tandro.Settings
import Tandro.ShellKit

// "Test speaker & microphone": the speaker and microphone with their tests, over the page.
Rectangle {
    id: sheet

    signal done()
    property bool micTried: false
    readonly property string micHint: audio.micButton.startsWith("Recording") ? "Recording\u2026 speak now."
        : micTried && audio.micButton === "Test microphone"
          ? "Did you hear your voice? If not, choose another microphone or speaker."
          : "Speak or recite for 4 seconds, then listen."

    objectName: "deviceTestSheet"
    color: TdxTheme.shade(0.35)

    StAudioModel {
        id: audio
        hubs: StMediaHubs
        onMicButtonChanged: if (micButton.startsWith("Playing")) sheet.micTried = true
    }
    StCameraModel { id: cam; hubs: StMediaHubs }
    Component.onCompleted: {
        audio.start()
        cam.start()
    }
    Component.onDestruction: {
        audio.stop()
        cam.stop()
    }

    MouseArea { anchors.fill: parent }

    Rectangle {
        anchors.centerIn: parent
        width: 448
        height: column.implicitHeight + 48
        radius: 10
        color: TdxRoles.panelFill
        Column {
            id: column
            x: 24
            y: 24
            width: 400
            spacing: 10
            StText { text: "Test speaker & microphone"; size: 20; font.weight: Font.DemiBold }
            Rectangle {
                width: 400
                height: 225
                radius: 8
                color: "black"
                clip: true
                Accessible.name: cam.live ? "Camera preview" : "Your video is off"
                MtVideoView {
                    objectName: "sheetPreview"
                    anchors.fill: parent
                    visible: cam.live
                    source: cam.source
                    fill: true
                    mirror: VideoSettings.mirror
                }
                Text {
                    anchors.centerIn: parent
                    visible: !cam.live
                    text: "Your video is off"
                    font.pixelSize: 14
                    color: TdxRoles.mtSoftInk
                }
            }
            StText { text: "Speaker"; font.weight: Font.DemiBold; topPadding: 6 }
            StDropdown {
                width: 400
                items: audio.outItems
                selected: audio.outSelected
                label: "Speaker"
                onChosen: i => audio.pick(false, i)
            }
            Row {
                spacing: 10
                StSheetButton {
                    objectName: "sheetTestSpeaker"
                    text: audio.spkTesting ? "Stop" : "Test speaker"
                    onClicked: audio.toggleSpeakerTest()
                }
                StText { width: 260; anchors.verticalCenter: parent.verticalCenter; text: "You should hear a soft chime."; size: 12; color: TdxRoles.pageHintInk }
            }
            StText { text: "Microphone"; font.weight: Font.DemiBold; topPadding: 6 }
            StDropdown {
                width: 400
                items: audio.inItems
                selected: audio.inSelected
                label: "Microphone"
                onChosen: i => audio.pick(true, i)
            }
            Item {
                width: 400
                height: 12
                Accessible.role: Accessible.Indicator
                Accessible.name: "Microphone level"
                Accessible.description: audio.micLit + " of 9"
                Rectangle {
                    y: 4
                    width: 400
                    height: 8
                    radius: 4
                    color: TdxRoles.panelChip
                    Rectangle { height: 8; radius: 4; width: 400 * audio.micLit / 9; color: TdxRoles.pageViolet }
                }
            }
            Row {
                spacing: 10
                StSheetButton {
                    objectName: "sheetTestMicrophone"
                    text: audio.micButton
                    onClicked: audio.toggleMicTest()
                }
                StText { width: 260; anchors.verticalCenter: parent.verticalCenter; text: sheet.micHint; size: 12; color: TdxRoles.pageHintInk; wrap: true }
            }
            Item {
                width: 400
                height: doneButton.height + 10
                StSmallButton {
                    id: doneButton
                    objectName: "deviceTestDone"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: Math.max(83, implicitWidth)
                    text: "Done"
                    onClicked: sheet.done()
                }
            }
        }
    }
}
