import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// A popover of the whiteboard's chrome on the page palette's white, kept inside its window by
// the app's one placement rule.
ShFitPopup {
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 10
        color: TdxRoles.panelFill
        border.color: TdxRoles.wbPopupEdge
    }
}
