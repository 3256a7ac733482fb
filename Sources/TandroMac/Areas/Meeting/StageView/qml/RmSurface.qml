import QtQuick

// The input surface over a controlled shared screen: mouse, wheel and keys go to the viewer,
// which maps them onto the presenter's picture. It takes the keyboard as it appears.
Item {
    id: surface
    required property var viewer

    objectName: "remoteSurface"
    Accessible.name: "Remote control: the shared screen"
    focus: true
    Component.onCompleted: forceActiveFocus()
    Component.onDestruction: viewer.setFocused(false)
    onActiveFocusChanged: viewer.setFocused(activeFocus)

    function buttonOf(b) {
        return b === Qt.RightButton ? 1 : b === Qt.LeftButton ? 0 : 2
    }
    function sizeNow() {
        return Qt.size(width, height)
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onPressed: mouse => {
            if (surface.viewer.press(surface.buttonOf(mouse.button), Qt.point(mouse.x, mouse.y), surface.sizeNow()))
                surface.forceActiveFocus()
        }
        onReleased: mouse => surface.viewer.release(surface.buttonOf(mouse.button), Qt.point(mouse.x, mouse.y), surface.sizeNow())
        onPositionChanged: mouse => surface.viewer.move(Qt.point(mouse.x, mouse.y), surface.sizeNow())
        onWheel: wheel => {
            if (wheel.angleDelta.y !== 0)
                surface.viewer.wheel(wheel.angleDelta.y / 120, Qt.point(wheel.x, wheel.y), surface.sizeNow())
        }
    }

    // While the keyboard is granted the meeting's own shortcuts wait.
    Keys.onShortcutOverride: event => {
        event.accepted = surface.viewer.keys && surface.viewer.vkFor(event.key) !== 0
    }
    Keys.onPressed: event => {
        event.accepted = surface.viewer.key(event.key, true, (event.modifiers & Qt.ControlModifier) !== 0,
                                            (event.modifiers & Qt.AltModifier) !== 0)
    }
    Keys.onReleased: event => {
        event.accepted = surface.viewer.key(event.key, false, false, false)
    }
}
