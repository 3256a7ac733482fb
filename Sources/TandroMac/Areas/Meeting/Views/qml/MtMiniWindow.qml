import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views

// The floating panel shown while the meeting window is minimised: it never takes the keyboard,
// follows the user over full-screen windows, and is placed by its model.
Window {
    id: panel
    required property var session
    required property var model

    title: model.title
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    x: model.frame.x
    y: model.frame.y
    width: model.frame.width
    height: model.frame.height
    visible: true

    MtMiniPanel {
        model: panel.model
        window: panel
    }

    // Opaque a moment after showing, once the window system has placed it.
    opacity: 0
    Timer {
        interval: 50
        running: true
        onTriggered: panel.opacity = 1
    }

    MtMiniView {
        anchors.fill: parent
        session: panel.session
        model: panel.model
    }
}
