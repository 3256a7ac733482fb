import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Meeting.Join

// The popover of a device dropdown: opens below it while `shown` holds (above it when the window
// has no room below); a click elsewhere or Escape dismisses it.
T.Popup {
    id: popup

    required property bool shown
    signal dismissed()

    // Placed each time it opens, when the layout is known.
    function place() {
        const win = parent ? parent.Window.window : null
        const below = win ? win.height - parent.mapToItem(null, 0, parent.height).y : Infinity
        y = below >= implicitHeight + 12 ? parent.height + 4 : -implicitHeight - 4
    }

    padding: 1
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
    // The menu given as the popup's child.
    readonly property Item body: contentChildren.length > 0 ? contentChildren[0] : null

    implicitWidth: body ? body.implicitWidth + 2 : 0
    implicitHeight: body ? body.implicitHeight + 2 : 0
    onShownChanged: shown ? open() : close()
    onAboutToShow: place()
    Component.onCompleted: if (shown) open()
    onClosed: dismissed()

    background: Item {
        ShCardShadow {
            x: -blur
            y: -blur
            width: parent.width + 2 * blur
            height: parent.height + 2 * blur
            radius: 8
            blur: 12
            offsetY: 4
            color: MtJoinLook.menuShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: MtJoinLook.menu
            border.width: 1
            border.color: MtJoinLook.menuLine
        }
    }
}
