import QtQuick
import Tandro.Desktop

// The meeting window: its own top-level window around the meeting's root view, the meeting
// area's when the app has one, else the host's stand-in.
Window {
    id: host
    required property var join

    title: "Tandro Meeting"
    color: "black"
    minimumWidth: 940
    minimumHeight: 620

    Loader {
        id: areaView
        anchors.fill: parent
        active: ShLive.meetingView.toString().length > 0
        Component.onCompleted: if (active) setSource(ShLive.meetingView, {join: host.join})
    }

    Loader {
        anchors.fill: parent
        active: !areaView.active
        sourceComponent: MeetingRootView {
            join: host.join
        }
    }
}
