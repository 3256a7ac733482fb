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
    color: MtJoinLook.menu

    Column {
        id: column
        y: 6
        width: parent.width

        MtPjMenuHeader { title: "Select a microphone" }
        MtPjMenuRow {
            objectName: "micSystem"
            title: "Same as system"
            checked: menu.prejoin.devices.micId === ""
            onTriggered: { menu.prejoin.devices.pickMic(""); menu.close() }
        }
        Repeater {
            model: menu.prejoin.devices.mics
            MtPjMenuRow {
                required property string deviceId
                required property string deviceName
                title: deviceName
                checked: deviceId === menu.prejoin.devices.micId
                onTriggered: { menu.prejoin.devices.pickMic(deviceId); menu.close() }
            }
        }
        MtPjMenuSeparator {}
        MtPjMenuHeader { title: "Select a speaker" }
        MtPjMenuRow {
            title: "Same as system"
            checked: menu.prejoin.devices.speakerId === ""
            onTriggered: { menu.prejoin.devices.pickSpeaker(""); menu.close() }
        }
        Repeater {
            model: menu.prejoin.devices.speakers
            MtPjMenuRow {
                required property string deviceId
                required property string deviceName
                title: deviceName
                checked: deviceId === menu.prejoin.devices.speakerId
                onTriggered: { menu.prejoin.devices.pickSpeaker(deviceId); menu.close() }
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
