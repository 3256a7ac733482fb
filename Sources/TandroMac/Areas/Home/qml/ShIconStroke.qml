import QtQuick
import QtQuick.Shapes

// A stroked SVG path on a 24 by 24 canvas, stretched to the item; the line width is in points
// at the item's size.
Item {
    id: root

    required property string path
    required property color ink
    required property real lineWidth
    property int cap: ShapePath.RoundCap
    property int join: ShapePath.MiterJoin

    Accessible.ignored: true

    Shape {
        width: 24
        height: 24
        antialiasing: true
        transform: Scale {
            xScale: root.width / 24
            yScale: root.height / 24
        }
        ShapePath {
            strokeColor: root.ink
            strokeWidth: root.lineWidth * 24 / Math.max(1, root.width)
            fillColor: "transparent"
            capStyle: root.cap
            joinStyle: root.join
            miterLimit: 10
            PathSvg { path: root.path }
        }
    }
}
