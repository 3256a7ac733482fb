import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The page's one-line text field in the page palette.
TextField {
    font: PgLook.font(14, 400)
    color: TdxRoles.pageInk
    placeholderTextColor: TdxRoles.pageHintInk
    selectionColor: TdxRoles.textSelection
    selectedTextColor: TdxRoles.pageInk
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    background: ShRoundFill {
        radius: 6
        color: TdxRoles.panelFill
        edge: parent.activeFocus ? TdxRoles.pageAccent : TdxRoles.pageLine
        edgeWidth: 1
    }
}
