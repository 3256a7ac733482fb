import QtQuick
import Tandro.Meeting.Views

// The participants window's content: the participants panel on its own, filling the window.
Rectangle {
    id: view
    required property var session

    color: MtMenuLook.panel

    MtParticipantsPanel {
        anchors.fill: parent
        session: view.session
        standalone: true
    }
}
