import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// The share picker's window: borderless, over the whole meeting window with the picker's card
// on a dimmed backdrop, or on its own in the middle of the screen when the meeting window is
// hidden or too small. Escape and Return; it answers once through its model.
Window {
    id: win
    required property ScPicker picker

    title: "Share screen"
    // Left out of a share even when the app's own windows are shown.
    property bool tandroPrivate: true
    color: ScLook.window
    readonly property Window owner: win.transientParent
    readonly property bool inMeeting: win.owner !== null && win.owner.visible
                                      && win.owner.visibility !== Window.Minimized
                                      && win.owner.width >= 700 && win.owner.height >= 480
    x: win.inMeeting ? win.owner.x : Screen.virtualX + Math.max(0, Math.round((Screen.width - width) / 2))
    y: win.inMeeting ? win.owner.y : Screen.virtualY + Math.max(0, Math.round((Screen.height - height) / 2))
    width: win.inMeeting ? win.owner.width : 1000
    height: win.inMeeting ? win.owner.height : 685
    visible: true
    flags: Qt.Window | Qt.FramelessWindowHint
    onClosing: win.picker.cancel()
    // Asked for here as well: without a window manager nobody hands a new window the keyboard.
    Component.onCompleted: { win.raise(); win.requestActivate(); }

    Connections {
        target: win.picker
        function onRaiseRequested() { win.raise(); win.requestActivate(); }
    }
    // Live pictures: the cards and the preview are read again every second.
    Timer {
        interval: 1000; running: true; repeat: true; triggeredOnStart: true
        onTriggered: { win.picker.refreshPreviews(); win.grabOwner(); }
    }
    // The meeting window drawn under the dimming: a window without a compositing manager
    // cannot be seen through.
    function grabOwner() {
        if (win.inMeeting && win.owner.contentItem)
            win.owner.contentItem.grabToImage(function(result) { below.source = result.url; })
    }

    Shortcut { sequence: "Escape"; onActivated: win.picker.cancel() }
    Shortcut { sequences: ["Return", "Enter"]; enabled: win.picker.canShare; onActivated: win.picker.share() }

    Image {
        id: below
        anchors.fill: parent
        visible: win.inMeeting
        cache: false
    }
    // Clicks beside the card neither cancel nor reach the meeting.
    Rectangle {
        objectName: "pickerBackdrop"
        anchors.fill: parent
        visible: win.inMeeting
        color: ScLook.backdrop
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
    }

    Item {
        id: area
        anchors.fill: parent
        anchors.topMargin: win.inMeeting ? 62 : 0
        anchors.leftMargin: win.inMeeting ? 24 : 0
        anchors.rightMargin: win.inMeeting ? 24 : 0
        anchors.bottomMargin: win.inMeeting ? 20 : 0

        Rectangle {
            objectName: "pickerCard"
            anchors.centerIn: parent
            width: win.inMeeting ? Math.min(parent.width, 1100) : parent.width
            height: win.inMeeting ? Math.min(parent.height, 753) : parent.height
            radius: 6
            color: ScLook.window
            clip: true

            ScPickerHost {
                anchors.fill: parent
                anchors.margins: 1
                picker: win.picker
            }
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: ScLook.cardEdge
            }
        }
    }
}
