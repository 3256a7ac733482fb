import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// The open flyout menu of the share bar: a dark card of rows hanging from its anchor. It takes
// the keyboard while open, as a menu does; Escape (in any of the app's windows), a click
// elsewhere or another window taking the keyboard closes it.
Window {
    id: win
    required property ScFlyout flyout
    readonly property ScBarMenu menu: win.flyout.menu
    readonly property rect place: win.flyout.place(Qt.size(card.implicitWidth, card.implicitHeight))

    title: "Tandro menu"
    // One of the share's own controls: never in a shared picture.
    property bool tandroPrivate: true
    // Past the window manager: one that is asked to activate a window it does not manage does
    // nothing, so the menu sets the keyboard's focus itself. A tool window, not a popup: the
    // accessibility bridge leaves popups out of the application, so a screen reader would never
    // reach the rows.
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.BypassWindowManagerHint
    color: ScBarLook.clear
    x: win.place.x
    y: win.place.y
    width: win.place.width
    height: win.place.height
    visible: true
    property bool wasActive: false
    onActiveChanged: {
        if (win.active)
            win.wasActive = true
        else if (win.wasActive)
            win.flyout.close()
    }
    Component.onCompleted: win.requestActivate()

    Rectangle {
        id: card
        implicitWidth: win.menu ? win.menu.menuWidth : 40
        implicitHeight: rows.implicitHeight + 8
        anchors.fill: parent
        radius: 8
        color: ScBarLook.card
        border.width: 1
        border.color: ScBarLook.cardEdge

        Column {
            id: rows
            y: 4
            Repeater {
                model: win.menu
                delegate: ScFlyoutRow {
                    barMenu: win.menu
                    rowWidth: card.implicitWidth
                }
            }
        }
    }
}
