import QtQuick
import QtQuick.Controls
import Tandro.Pages

// A popover of the whiteboard's chrome on the page palette's white.
Popup {
    padding: 0
    // Takes the keys while shown, so Escape closes it.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 10
        color: PgPal.c(0xFFFFFE)
        border.color: PgPal.c2(0xE6E7EB, 0x3D3D3D)
    }
}
