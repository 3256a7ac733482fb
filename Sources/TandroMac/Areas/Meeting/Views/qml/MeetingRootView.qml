import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views

// The meeting window's content for one join: the root model with the meeting's objects, the
// screen of the meeting's phase, the link to the window and the mini window while minimised.
Item {
    id: view
    required property var join

    MtRootModel {
        id: root
        join: view.join
    }

    MtWindowLink {
        session: root.session
        window: view.Window.window
    }

    Component.onCompleted: root.start()

    MtMeetingScreen {
        anchors.fill: parent
        session: root.session
        share: root.share
        captions: root.captions
        leadingInset: 0
    }

    Loader {
        active: root.session !== null && root.session.mini !== null
        sourceComponent: MtMiniWindow {
            session: root.session
            model: root.session.mini
        }
    }
}
