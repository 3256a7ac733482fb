import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Join

// The camera and effects menu under the pre-join card's and the waiting room's dropdown. With
// no camera chosen, the first camera of the list carries the check mark.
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

        MtPjMenuHeader { title: "Select a camera" }
        MtPjMenuHeader {
            visible: menu.prejoin.devices.cameras.count === 0
            title: "No camera found"
        }
        Repeater {
            model: menu.prejoin.devices.cameras
            MtPjMenuRow {
                required property string deviceId
                required property string deviceName
                required property int index
                title: deviceName
                checked: deviceId === menu.prejoin.devices.camId || (menu.prejoin.devices.camId === "" && index === 0)
                onTriggered: { menu.prejoin.devices.pickCamera(deviceId); menu.close() }
            }
        }
        MtPjMenuSeparator {}
        MtPjMenuRow {
            objectName: "blurRow"
            title: "Blur my background"
            checked: menu.prejoin.blurOn
            active: menu.prejoin.effectsAvailable
            tip: menu.prejoin.blurTip
            onTriggered: menu.prejoin.toggleBlur()
        }
        MtPjMenuRow {
            objectName: "frameRow"
            title: "Auto-frame my video"
            checked: menu.prejoin.autoFraming
            active: menu.prejoin.effectsAvailable
            tip: active ? "" : "Video effects are not available in this version."
            onTriggered: menu.prejoin.toggleAutoFraming()
        }
        MtPjMenuSeparator {}
        MtPjMenuRow {
            objectName: "videoSettings"
            title: "Video & effects settings"
            checked: false
            active: menu.prejoin.settingsAvailable
            tip: active ? "" : "The settings window is not available in this version."
            onTriggered: { menu.close(); menu.prejoin.openSettings("Video & effects", "") }
        }
    }
}
