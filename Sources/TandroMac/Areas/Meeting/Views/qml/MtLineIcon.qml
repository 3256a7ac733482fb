import QtQuick
import Tandro.ShellKit

// A line icon of the meeting bars: path data in a `box`-sized design square, centred in the
// item and stroked white by default, the stroke growing with the icon.
ShPathStroke {
    property real box: 24

    canvas: Qt.size(box, box)
    square: true
    lineScales: true
    color: "white"
    lineWidth: 2
    Accessible.ignored: true
}
