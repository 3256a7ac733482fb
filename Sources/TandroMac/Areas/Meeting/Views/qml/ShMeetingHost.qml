import QtQuick
import Tandro.Meeting.Views
import Tandro.Core

// The meeting window: its own top-level window around the meeting's root view for one join.
Window {
    id: host
    required property MtRootModel root
    readonly property meetingJoin join: root.join

    title: "Tandro Meeting"
    color: "black"
    minimumWidth: 940
    minimumHeight: 620

    MeetingRootView {
        anchors.fill: parent
        root: host.root
    }
}
