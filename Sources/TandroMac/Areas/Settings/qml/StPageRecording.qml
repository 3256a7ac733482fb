import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// Recording: where local recordings go, the cloud recordings' page and the voice prompt.
StPage {
    id: page

    property int stamp: 0
    readonly property string folder: stamp >= 0 ? StRecording.folder() : ""
    Connections {
        target: SettingsStore
        function onChanged() { page.stamp++ }
    }

    StSection { title: "Local recording"; anchor: "local" }
    StCard {
        StRow {
            label: "Store my recording at:"
            Row {
                spacing: 8
                StSmallButton {
                    objectName: "recordingFolderChange"
                    text: "Change"
                    ToolTip.visible: hovered
                    ToolTip.text: "Choose another folder for new recordings"
                    onClicked: StRecording.pickFolder()
                }
                StSmallButton {
                    text: "Open"
                    ToolTip.visible: hovered
                    ToolTip.text: "Open the folder in the file manager"
                    onClicked: StRecording.openFolder()
                }
            }
        }
        TextEdit {
            objectName: "recordingFolder"
            x: 16
            width: parent.width - 32
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 12
            color: TdxRoles.pageHintInk
            text: page.folder
        }
        StHelp {
            x: 16
            width: parent.width - 32
            bottomPadding: 10
            text: StRecording.spaceLine(page.folder)
        }
        StKeyToggleRow {
            label: "Choose a location for recorded files when the meeting ends"
            switches: Switches.recording
            field: "askLocation"
            onAfter: on => StRecording.askLocationChanged(on)
        }
    }

    Row {
        spacing: 12
        StSection { id: cloud; title: "Cloud recording storage"; anchor: "cloud"; width: implicitWidth }
        StSmallButton {
            anchors.verticalCenter: parent.verticalCenter
            text: "Manage"
            ToolTip.visible: hovered
            ToolTip.text: "Open your cloud recordings on the website"
            onClicked: StRecording.manage()
        }
    }

    StSection { title: "Recording preferences"; anchor: "prefs" }
    StCard {
        StKeyToggleRow {
            objectName: "voicePrompt"
            label: "Play a voice prompt when recording starts"
            switches: Switches.recording
            field: "voicePrompt"
            help: StRecording.voiceMissing
            onAfter: on => { if (on) StRecording.speakSample() }
        }
    }
}
