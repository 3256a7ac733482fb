import QtQuick
import QtQuick.Window

// The floating panel over the shared screen while a participant asks for control; it does not
// take the focus from what the presenter is doing.
Window {
    id: panel
    required property var host

    title: "Tandro - remote control request"
    // Shown while the meeting window is minimised for the share.
    transientParent: null
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: 400
    height: 210
    x: host.askTopLeft().x
    y: host.askTopLeft().y
    visible: true

    RmAskView {
        anchors.fill: parent
        name: panel.host.askName
        onDeclined: panel.host.decline()
        onApproved: keys => panel.host.approve(keys)
    }
}
