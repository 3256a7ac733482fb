import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// A popover of the whiteboard's chrome on the page palette's white.
Popup {
    padding: 0
    // Takes the keys while shown, so Escape closes it.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 10
        color: TdxRoles.panelFill
        border.color: TdxRoles.wbPopupEdge
    }
}
