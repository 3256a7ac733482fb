import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Join
import Tandro.Meeting.Views

// Screenshot mode's meeting window: the sample meeting of one kind through the window's own
// screens, so it looks as a live meeting does.
Item {
    id: root
    required property string kind

    MtShotModel {
        id: sample
        kind: root.kind
    }
    MtShotRoom {
        id: parts
        session: sample.session
    }

    MtMeetingScreen {
        objectName: "shotMeetingScreen"
        anchors.fill: parent
        visible: parts.share !== null
        session: parts.share !== null ? sample.session : null
        share: parts.share
        captions: parts.captions
        leadingInset: 0
    }
}
