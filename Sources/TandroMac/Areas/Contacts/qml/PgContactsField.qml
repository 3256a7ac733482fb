import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The page's one-line text field in the page palette.
TextField {
    font: PgLook.font(14, 400)
    color: TdxRoles.pageInk
    placeholderTextColor: TdxRoles.pageHintInk
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    background: ShRoundFill {
        radius: 6
        color: TdxRoles.panelFill
        edge: parent.activeFocus ? TdxRoles.fieldFocusEdge : TdxRoles.pageLine
        edgeWidth: 1
    }
}
