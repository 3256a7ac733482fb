import QtQuick
import QtQuick.Shapes

// Line artwork on a 24 x 24 grid, stroked in `color` with `lineWidth` grid units, scaled to a
// square of `size`.
Item {
    id: root

    required property string pathData
    required property color color
    required property real lineWidth
    required property real size

    width: size
    height: size
    Accessible.ignored: true

    Shape {
        width: 24
        height: 24
        scale: root.size / 24
        transformOrigin: Item.TopLeft
        antialiasing: true

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: root.pathData
            }
        }
    }
}
