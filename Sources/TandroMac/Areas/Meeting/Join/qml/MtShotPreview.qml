import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Join

// Screenshot mode's meeting window content: the sample meeting of one picture kind
// ("prejoin", "waiting", "meeting", "participants", "meetingchat"), shown through the ordinary
// meeting window content so it looks as a live meeting does.
Item {
    id: root

    required property string kind
    readonly property MeetingSession session: model.session
    readonly property MtPrejoin prejoin: model.prejoin

    MtShotModel {
        id: model
        kind: root.kind
    }

    // The meeting window's content goes here: MtMeetingScreen { anchors.fill: parent;
    // session: root.session; leadingInset: 0 } with the sample's share and captions controllers.
    Item {
        id: meetingScreenSlot
        objectName: "meetingScreenSlot"
        anchors.fill: parent
    }
}
