import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// The speaker and microphone test over the meeting: pick the devices, hear a chime, record four
// seconds and hear them back. Closing the card in any way stops the test.
Item {
    id: card
    required property var session
    signal done()

    MtAudioTestModel {
        id: model
        session: card.session
    }
    Component.onCompleted: card.session.features.devices.reread()
    Component.onDestruction: model.stop()

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.45
    }
    MouseArea { anchors.fill: parent }

    Rectangle {
        objectName: "audioTestCard"
        anchors.centerIn: parent
        width: 468
        height: column.implicitHeight + 48
        radius: 8
        color: TdxTheme.mtDialog
        border.color: TdxTheme.veil(0.12)
        border.width: 1

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 10

            Text { text: "Test speaker & microphone"; font: TdxTheme.font(18, 600); color: "white" }
            Text { text: "Speaker"; font: TdxTheme.font(15, 600); color: "white"; topPadding: 6 }
            ComboBox {
                id: speakerPick
                objectName: "speakerPick"
                width: parent.width
                textRole: "deviceName"
                model: [{ deviceId: "", deviceName: "Same as system" }].concat(card.listOf(card.session.features.devices.speakers))
                currentIndex: card.indexOf(model, card.session.features.devices.speakerId)
                onActivated: index => card.session.pickSpeaker(model[index].deviceId)
            }
            Row {
                spacing: 10
                MtAudioTestButton { objectName: "testSpeaker"; title: "Test speaker"; onClicked: model.testSpeaker(card.session.features.devices.speakerId) }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "You should hear a soft chime."
                    font: TdxTheme.font(13)
                    color: TdxTheme.mtHintInk
                }
            }
            Text { text: "Microphone"; font: TdxTheme.font(15, 600); color: "white"; topPadding: 6 }
            ComboBox {
                id: micPick
                objectName: "micPick"
                width: parent.width
                textRole: "deviceName"
                model: [{ deviceId: "", deviceName: "Same as system" }].concat(card.listOf(card.session.features.devices.mics))
                currentIndex: card.indexOf(model, card.session.features.devices.micId)
                onActivated: index => card.session.pickMic(model[index].deviceId)
            }
            Item {
                width: parent.width
                height: 12
                Rectangle {
                    y: 4
                    width: parent.width
                    height: 8
                    radius: 4
                    color: TdxTheme.mtButton
                }
                Rectangle {
                    objectName: "audioTestLevel"
                    y: 4
                    width: parent.width * model.level / 100
                    height: 8
                    radius: 4
                    color: TdxTheme.brand
                }
            }
            Row {
                spacing: 10
                MtAudioTestButton {
                    objectName: "testMicrophone"
                    title: "Test microphone"
                    enabled: !model.busy
                    onClicked: model.testMicrophone(card.session.features.devices.speakerId)
                }
                Text {
                    objectName: "micHint"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 260
                    text: model.micHint
                    wrapMode: Text.Wrap
                    font: TdxTheme.font(13)
                    color: TdxTheme.mtHintInk
                }
            }
            Text {
                topPadding: 8
                text: card.session.window.x.voiceMode === 1 ? "Microphone mode in class: Original sound for musicians"
                                                     : "Microphone mode in class: Noise removal"
                font: TdxTheme.font(12.5)
                color: TdxTheme.mtHintInk
            }
            Item {
                width: parent.width
                height: 38
                Rectangle {
                    objectName: "audioTestDone"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: Math.max(96, doneText.implicitWidth + 24)
                    height: 32
                    radius: 6
                    color: TdxTheme.brand
                    Text { id: doneText; anchors.centerIn: parent; text: "Done"; font: TdxTheme.font(13.5, 600); color: "white" }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: { model.stop(); card.done() }
                    }
                }
            }
        }
    }
    Keys.onReturnPressed: { model.stop(); card.done() }

    function listOf(list) {
        const out = [];
        for (let i = 0; i < list.count; ++i)
            out.push({ deviceId: list.idAt(i), deviceName: list.nameAt(i) });
        return out;
    }
    function indexOf(entries, id) {
        for (let i = 1; i < entries.length; ++i)
            if (entries[i].deviceId === id)
                return i;
        return 0;
    }
}
