import QtQuick
import QtQml
import Tandro.Meeting

// The four thin strips of the share border, each its own click-through window just outside
// what is shared.
Instantiator {
    id: strips
    required property ScBorder border

    model: 4
    delegate: Window {
        id: strip
        required property int index
        readonly property rect edge: strips.border.edge(strip.index)

        title: "Tandro - share border"
        flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
               | Qt.WindowTransparentForInput
        color: strips.border.color
        x: strip.edge.x
        y: strip.edge.y
        width: Math.max(1, strip.edge.width)
        height: Math.max(1, strip.edge.height)
        visible: true
        Component.onCompleted: strips.border.attachWindow(strip, strip.index)
        Component.onDestruction: strips.border.detachWindow(strip)
    }
}
