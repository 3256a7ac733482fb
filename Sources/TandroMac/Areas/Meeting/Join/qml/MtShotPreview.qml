import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Join

// Screenshot mode's sample meeting of one picture kind ("prejoin", "waiting", "meeting",
// "participants", "meetingchat"). The meeting window's screens that draw it live above this
// layer, in the views' MtShotMeeting.
Item {
    id: root

    required property string kind
    readonly property MeetingSession session: model.session
    readonly property MtPrejoin prejoin: model.prejoin

    MtShotModel {
        id: model
        kind: root.kind
    }
}
