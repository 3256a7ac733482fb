import QtQuick
import Tandro.Desktop

// The meeting window: its own top-level window around the meeting's root view.
Window {
    id: host
    required property var join

    title: "Tandro Meeting"
    color: "black"
    minimumWidth: 940
    minimumHeight: 620

    MeetingRootView {
        anchors.fill: parent
        join: host.join
    }
}
