import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views

// The floating share bar's panel: frameless, above other windows, and it takes no focus unless
// a focus command asked for the keyboard. The bar's model places it; a drag moves it.
Window {
    id: win
    required property ScShareBar bar

    title: "Tandro - sharing"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
           | (win.bar.keyWanted ? 0 : Qt.WindowDoesNotAcceptFocus)
    color: ScBarLook.clear
    x: win.bar.frame.x
    y: win.bar.frame.y
    width: win.bar.frame.width
    height: win.bar.frame.height
    visible: true
    onXChanged: win.bar.panelMoved(win.x, win.y)
    onYChanged: win.bar.panelMoved(win.x, win.y)
    onActiveChanged: if (!win.active) win.bar.keyWanted = false
    Component.onCompleted: win.bar.attachWindow(win)

    Connections {
        target: win.bar
        function onFocusRequested() { view.focusFirst() }
    }

    ScShareBarView {
        id: view
        anchors.fill: parent
        bar: win.bar
        onDragStarted: (press) => {
            if (!win.startSystemMove())
                win.bar.followPointer(win.x + press.x, win.y + press.y)
        }
    }
}
