import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// Audio: speaker and microphone with their tests, levels and volumes, the microphone modes
// and the advanced processing switch.
StPage {
    id: page

    readonly property bool musicians: AudioSettings.musicians
    readonly property int nsShown: StAudio.nsShown(AudioSettings.nsLevel)
    readonly property bool hiFi: AudioSettings.hiFiMusic
    readonly property bool echo: AudioSettings.echoCancel
    readonly property bool pipeline: AudioSettings.pipeline
    property bool showAdvanced: false

    StAudioModel { id: model; hubs: StMediaHubs }
    Component.onCompleted: model.start()
    Component.onDestruction: model.stop()

    StSection { title: "Speaker"; anchor: "speaker" }
    StCard {
        StDropdown {
            objectName: "speakerList"
            width: StAudio.deviceWidth
            items: model.outItems
            selected: model.outSelected
            label: "Speaker"
            onChosen: i => model.pick(false, i)
        }
        Item {
            width: StAudio.deviceWidth
            height: speakerMeter.height
            StSmallButton {
                objectName: "testSpeaker"
                width: Math.max(118, implicitWidth)
                anchors.verticalCenter: parent.verticalCenter
                text: model.spkTesting ? "Stop" : "Test speaker"
                onClicked: model.toggleSpeakerTest()
            }
            StLevelMeter { id: speakerMeter; objectName: "speakerMeter"; anchors.right: parent.right; lit: model.spkLit }
        }
        StVolumeBlock {
            visible: model.outVolume >= 0
            label: "Output volume"
            value: model.outVolume
            onPicked: v => model.setOutVolume(v)
        }
    }

    StSection { title: "Microphone"; anchor: "microphone" }
    StCard {
        StDropdown {
            objectName: "micList"
            width: StAudio.deviceWidth
            items: model.inItems
            selected: model.inSelected
            label: "Microphone"
            onChosen: i => model.pick(true, i)
        }
        Item {
            width: StAudio.deviceWidth
            height: micMeter.height
            StSmallButton {
                objectName: "testMicrophone"
                width: Math.max(118, implicitWidth)
                anchors.verticalCenter: parent.verticalCenter
                text: model.micButton
                onClicked: model.toggleMicTest()
            }
            StLevelMeter { id: micMeter; objectName: "micMeter"; anchors.right: parent.right; lit: model.micLit }
        }
        StVolumeBlock {
            visible: model.inVolume >= 0
            label: "Input volume"
            value: model.inVolume
            onPicked: v => model.setInVolume(v)
        }
        StSeparator { visible: page.pipeline }
        StKeyToggleRow {
            visible: page.pipeline
            label: "Automatically adjust microphone volume"
            switches: Switches.audio
            field: "autoGain"
        }
    }

    StSection { title: "Microphone modes"; anchor: "modes" }
    StCard {
        Row {
            spacing: 6
            StRadioGroup {
                width: 260
                items: ["Noise removal (default)"]
                helps: ["Recommended for most users."]
                selected: page.musicians ? -1 : 0
                onChosen: AudioSettings.musicians = false
            }
            StInfoIcon { tooltip: "Removes background noise such as fans, typing and traffic, so your voice comes through clearly." }
        }
        Column {
            visible: page.pipeline && !page.musicians
            x: 26
            width: 365
            spacing: 6
            Item {
                width: 365
                height: learn.height
                StSubHeading { width: 250; text: "Background noise suppression" }
                StLinkButton {
                    id: learn
                    anchors.right: parent.right
                    text: "Learn more"
                    onClicked: learnMore.open()
                }
                StFlyout {
                    id: learnMore
                    side: ShPopupFit.Above
                    title: "Background noise suppression"
                    Repeater {
                        model: 4
                        delegate: Column {
                            required property int index
                            width: 300
                            spacing: 2
                            StText { text: StAudio.nsNames[index]; font.weight: Font.DemiBold }
                            StHelp { width: 300; text: StAudio.nsHelp[index] }
                        }
                    }
                    // After the levels: it says which mode they belong to.
                    StHelp { width: 300; text: "Applies to Noise removal (default). Original sound for musicians turns noise suppression off." }
                }
            }
            StDropdown {
                objectName: "noiseLevel"
                width: 365
                items: StAudio.nsItems
                selected: page.nsShown
                label: "Background noise suppression"
                onChosen: i => StAudio.pickNoise(i)
            }
        }
        Row {
            spacing: 6
            StRadioGroup {
                width: 260
                items: ["Original sound for musicians"]
                helps: ["Recommended for studio environments."]
                selected: page.musicians ? 0 : -1
                onChosen: AudioSettings.musicians = true
            }
            StInfoIcon { tooltip: "Turns off noise suppression and automatic volume, so instruments and voices reach the class as they are. Use headphones to avoid echo." }
        }
        Column {
            visible: page.pipeline && page.musicians
            x: 26
            spacing: 10
            Row {
                spacing: 6
                StCheckBox {
                    objectName: "hiFi"
                    text: "High-fidelity music mode"
                    isOn: page.hiFi
                    onFlip: on => StAudio.setHiFi(on)
                }
                StInfoIcon { tooltip: "This disables echo cancellation and post-processing, while raising audio codec quality to 48 kHz, 128 kbps mono. Professional audio interface, microphone, and headphones required." }
            }
            Row {
                spacing: 6
                enabled: !page.hiFi
                opacity: enabled ? 1 : 0.45
                StCheckBox {
                    objectName: "echo"
                    text: "Echo cancellation"
                    isOn: page.echo && !page.hiFi
                    onFlip: on => AudioSettings.echoCancel = on
                }
                StInfoIcon { tooltip: "Prevents the creation of echoes between the mic and speakers. It is recommended to disable this option only when using headphones to isolate audio or when playing instruments." }
            }
        }
    }

    Item { width: 1; height: 16 }
    StSmallButton {
        objectName: "advanced"
        width: Math.max(83, implicitWidth)
        text: "Advanced"
        onClicked: advanced.open()
    }

    Popup {
        id: advanced
        objectName: "advancedSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // Takes the keyboard, so Escape closes the sheet and not the Settings window under it.
        focus: true
        width: 440
        padding: 24
        background: Rectangle { radius: 10; color: TdxRoles.panelFill; border.color: TdxRoles.panelEdge }
        contentItem: Column {
            spacing: 4
            StText { text: "Advanced"; size: 20; font.weight: Font.DemiBold; bottomPadding: 8 }
            StToggleRow {
                width: parent.width
                label: "Enhanced audio processing (beta)"
                help: "Uses Tandro's own microphone processing: AI noise suppression with Background noise suppression levels, echo cancellation and automatic volume. If anything sounds wrong, turn it off to go back to standard processing."
                isOn: page.pipeline
                onToggled: on => StAudio.setPipeline(on)
            }
            StText { visible: page.pipeline; text: "Noise engine"; topPadding: 8 }
            StDropdown {
                objectName: "noiseEngine"
                visible: page.pipeline
                width: parent.width
                items: StAudio.engineItems
                selected: StAudio.engineShown(AudioSettings.noiseEngine)
                label: "Noise engine"
                onChosen: i => StAudio.pickEngine(i)
            }
            StHelp {
                visible: page.pipeline
                width: parent.width
                text: "Automatic uses DeepFilterNet when its model is installed and this computer keeps up with it, otherwise RNNoise."
            }
            StHelp {
                objectName: "noiseStatus"
                visible: page.pipeline
                width: parent.width
                text: StNoiseStatus.text.length > 0 ? StNoiseStatus.text : "Starts when the microphone is in use."
            }
            Item {
                width: parent.width
                height: close.height + 16
                StSmallButton {
                    id: close
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: Math.max(83, implicitWidth)
                    text: "Close"
                    onClicked: advanced.close()
                }
            }
        }
    }
}
