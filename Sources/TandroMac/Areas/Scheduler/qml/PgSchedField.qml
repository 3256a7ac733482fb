import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The page's one-line text field in the page palette.
TextField {
    font: PgLook.font(14, 400)
    color: PgPal.c(0x16141F)
    placeholderTextColor: PgPal.c(0x6E7680)
    selectionColor: PgPal.c(0xC2B8FF)
    selectedTextColor: PgPal.c(0x16141F)
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    background: ShRoundFill {
        radius: 6
        color: PgPal.c(0xFFFFFE)
        edge: parent.activeFocus ? PgPal.c(0x4A35FF) : PgPal.c(0xDFE3E8)
        edgeWidth: 1
    }
}
