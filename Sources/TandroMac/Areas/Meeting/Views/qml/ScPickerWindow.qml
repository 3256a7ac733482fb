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
