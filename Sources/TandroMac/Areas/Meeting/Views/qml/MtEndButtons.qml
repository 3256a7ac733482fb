import QtQuick
import Tandro.Meeting.Views

// The leave buttons of both end views: the host ends for all or leaves; anyone else leaves.
Column {
    id: buttons
    required property var session
    // The grey of the host's "Leave meeting".
    required property color leaveGrey

    spacing: 9

    MtEndButton {
        visible: buttons.session.isHost
        width: buttons.width
        title: "End meeting for all"
        onActivated: {
            buttons.session.features.dialogs.closeMenu();
            buttons.session.endForAll();
        }
    }
    MtEndButton {
        width: buttons.width
        title: "Leave meeting"
        red: !buttons.session.isHost
        grey: buttons.leaveGrey
        onActivated: {
            buttons.session.features.dialogs.closeMenu();
            buttons.session.leaveMeeting();
        }
    }
}
