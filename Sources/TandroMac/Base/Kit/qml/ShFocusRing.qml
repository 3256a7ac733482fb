import QtQuick
import Tandro.ShellKit

// The keyboard focus: a ring just outside the item it fills (inside it for a negative
// outset), in the one colour that stands out from the pages, bars and menus of either mode.
ShRoundFill {
    // The marked item's corner radius.
    property real corner: 0
    property real outset: 3

    anchors.margins: -outset
    radius: Math.max(0, corner + outset)
    edge: TdxRoles.focusRing
    edgeWidth: 2
}
