import QtQuick
import Tandro.Core
import Tandro.Settings

// Captions this computer writes itself from the user's speech with a downloaded whisper model.
StCard {
    id: card

    property int tick: 0
    readonly property int model: StCaptionModels.index(CaptionSettings.localModel)
    readonly property string speak: CaptionSettings.speakLanguage

    anchor: "localCaptionsCard"
    // The store's download goes on in the background; its state is read twice a second.
    Timer { interval: 500; running: true; repeat: true; onTriggered: card.tick++ }

    StKeyToggleRow {
        label: "Write captions on this device when the caption service isn't available"
        help: "When a meeting has no caption service, Tandro writes your own speech as captions on this computer and sends the lines to the meeting like any other caption. It stops by itself when the caption service joins."
        switches: Switches.caption
        field: "localCaptionsFallback"
    }
    StKeyToggleRow {
        label: "Test on-device captions"
        help: "Shows the on-device engine in any meeting, also while the caption service is there. Turn this on, join a meeting, show captions and speak: the text appears in your own caption box only, marked \"(on-device test)\", and is not sent. (In a meeting without the caption service the switch above already writes and sends your captions.)"
        switches: Switches.caption
        field: "localCaptionsTest"
    }
    StDropdownRow {
        label: "Speech model"
        boxWidth: 290
        help: "Downloaded once from Hugging Face and kept on this computer. A bigger model writes Urdu, Arabic and Hindi much better, and needs a faster computer."
        items: StCaptionModels.labels
        selected: card.model
        onChosen: i => CaptionSettings.localModel = StCaptionModels.id(i)
    }
    StHelp {
        visible: StA11y.showTip(card.speak, card.model)
        text: "Tip: for " + StA11y.tipLanguage(card.speak) + ", \"" + StCaptionModels.labels[1] + "\" writes much better captions, and this computer is fast enough for it. Choose it under Speech model above; it is downloaded once."
    }
    StHelp { objectName: "modelLine"; text: card.tick >= 0 ? StCaptionModels.lineFor(card.model) : "" }
    Row {
        spacing: 8
        StSmallButton {
            objectName: "modelMain"
            visible: card.tick >= 0 && StCaptionModels.showMain(card.model)
            text: card.tick >= 0 ? StCaptionModels.mainButton(card.model) : ""
            onClicked: { StCaptionModels.press(card.model); card.tick++ }
        }
        StSmallButton {
            visible: card.tick >= 0 && StCaptionModels.showDelete(card.model)
            text: "Delete from this computer"
            onClicked: { StCaptionModels.remove(card.model); card.tick++ }
        }
    }
    StHelp { text: "In an end-to-end encrypted meeting Tandro writes the captions of your speech on this computer and sends them encrypted; your voice and the text never reach a server unencrypted. In other meetings it does so only while the caption service is not there (the switch above). About 100 languages. Choose the language under \"I speak\" above: it is faster and more accurate than Detect automatically (which often writes Urdu as Hindi)." }
}
