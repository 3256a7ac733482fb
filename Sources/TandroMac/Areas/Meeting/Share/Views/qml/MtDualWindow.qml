import QtQuick
import Tandro.Meeting
import Tandro.MeetingStage
import Tandro.Meeting.Views

// The shared-content window: only the shared video, fitted with a small margin. Closing it by
// hand brings the share back to the meeting window.
Window {
    id: win
    required property MtDualShare dual
    required property string meetingScreen

    title: dual.title
    color: MtDualLook.background
    minimumWidth: 320
    minimumHeight: 200
    width: frame.width
    height: frame.height
    x: frame.x
    y: frame.y
    visible: true
    flags: Qt.Window | Qt.WindowDoesNotAcceptFocus
    readonly property rect frame: MtDualLook.frameFor(meetingScreen)
    onClosing: win.dual.userClosed()

    MtVideoView {
        objectName: "dualVideo"
        anchors.fill: parent
        anchors.margins: 8
        source: win.dual.source
        fill: false
        mirror: false
        Accessible.name: "Shared content"
    }
}
