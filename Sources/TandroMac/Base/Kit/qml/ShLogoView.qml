import QtQuick
import Tandro.ShellKit

// The app logo: the navy plate and the faceted layers over it, filling a square of `size`.
Item {
    id: root

    required property real size

    width: size
    height: size
    Accessible.ignored: true

    ShRoundFill {
        readonly property rect plate: ShLogo.plate(root.size)
        x: plate.x
        y: plate.y
        width: plate.width
        height: plate.height
        radius: ShLogo.plateRadius(root.size)
        color: ShLogo.plateColor
    }

    Repeater {
        model: ShLogo.layers
        delegate: ShPathShape {
            required property var modelData
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            canvas: Qt.size(ShLogo.canvas, ShLogo.canvas)
            data: modelData.data
            color: modelData.color
            evenOdd: true
        }
    }
}
