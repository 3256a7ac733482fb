import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// The share picker's window: live pictures, Escape and Return; it answers once through its model.
Window {
    id: win
    required property ScPicker picker

    title: "Share screen"
    // Left out of a share even when the app's own windows are shown.
    property bool tandroPrivate: true
    color: ScLook.window
    width: 820
    height: 520
    minimumWidth: 820
    minimumHeight: 520
    // Centred on the meeting window while it shows, else on the screen, and kept on the screen:
    // without a window manager nobody else places it.
    readonly property Window owner: win.transientParent
    readonly property bool ownerShown: win.owner !== null && win.owner.visible
                                       && win.owner.visibility !== Window.Minimized
    x: {
        const c = win.ownerShown ? win.owner.x + win.owner.width / 2 : Screen.virtualX + Screen.width / 2
        return Math.max(Screen.virtualX, Math.min(Math.round(c - win.width / 2), Screen.virtualX + Screen.width - win.width))
    }
    y: {
        const c = win.ownerShown ? win.owner.y + win.owner.height / 2 : Screen.virtualY + Screen.height / 2
        return Math.max(Screen.virtualY, Math.min(Math.round(c - win.height / 2),
                                                  Screen.virtualY + Screen.height - win.height))
    }
    visible: true
    flags: Qt.Dialog
    onClosing: win.picker.cancel()

    Connections {
        target: win.picker
        function onRaiseRequested() { win.raise(); win.requestActivate(); }
    }
    // Live pictures: the cards and the preview are read again every second.
    Timer { interval: 1000; running: true; repeat: true; onTriggered: win.picker.refreshPreviews() }

    Shortcut { sequence: "Escape"; onActivated: win.picker.cancel() }
    Shortcut { sequences: ["Return", "Enter"]; enabled: win.picker.canShare; onActivated: win.picker.share() }

    ScPickerHost {
        anchors.fill: parent
        picker: win.picker
    }
}
