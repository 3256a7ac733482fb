import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Join

// The microphone and speaker menu under the pre-join card's and the waiting room's dropdown.
Rectangle {
    id: menu

    required property MeetingSession session
    required property MtPrejoin prejoin
    required property var close

    implicitWidth: Math.max(280, column.implicitWidth)
    implicitHeight: column.implicitHeight + 12
    radius: 8
    color: MtMode.dark ? TdxTheme.rgb(0x2D2D2D) : TdxTheme.rgb(0xFFFFFF)

    Column {
        id: column
        y: 6
        width: parent.width

        MtPjMenuHeader { title: "Select a microphone" }
        MtPjMenuRow {
            objectName: "micSystem"
            title: "Same as system"
            checked: menu.prejoin.micId === ""
            onTriggered: { menu.prejoin.pickMic(""); menu.close() }
        }
        Repeater {
            model: menu.prejoin.mics
            MtPjMenuRow {
                required property var modelData
                title: modelData.name
                checked: modelData.id === menu.prejoin.micId
                onTriggered: { menu.prejoin.pickMic(modelData.id); menu.close() }
            }
        }
        MtPjMenuSeparator {}
        MtPjMenuHeader { title: "Select a speaker" }
        MtPjMenuRow {
            title: "Same as system"
            checked: menu.prejoin.speakerId === ""
            onTriggered: { menu.prejoin.pickSpeaker(""); menu.close() }
        }
        Repeater {
            model: menu.prejoin.speakers
            MtPjMenuRow {
                required property var modelData
                title: modelData.name
                checked: modelData.id === menu.prejoin.speakerId
                onTriggered: { menu.prejoin.pickSpeaker(modelData.id); menu.close() }
            }
        }
        MtPjMenuSeparator {}
        MtPjMenuRow {
            objectName: "audioSettings"
            title: "Audio settings"
            checked: false
            active: menu.prejoin.settingsAvailable
            tip: active ? "" : "The settings window is not available in this version."
            onTriggered: { menu.close(); menu.prejoin.openSettings("Audio", "") }
        }
    }
}
