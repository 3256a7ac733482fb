import QtQuick
import Tandro.ShellKit

// Where the keyboard is on the share interface's dark panels: a light ring just outside the
// control it is put in (inside it for a negative outset), while Tab has brought the keyboard there.
ShRoundFill {
    property real corner: 0
    property real outset: 3

    anchors.fill: parent
    anchors.margins: -outset
    radius: Math.max(0, corner + outset)
    z: 10
    visible: parent !== null && parent.visualFocus === true
    edge: TdxRoles.stFocusLilac
    edgeWidth: 2
}
