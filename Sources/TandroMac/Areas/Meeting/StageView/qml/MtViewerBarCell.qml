import QtQuick
import QtQuick.Controls
import Tandro.ShellKit

// One cell of the viewer's annotate bar or of its panels: an icon on a rounded square, lit
// when chosen; a disabled cell is dimmed and takes no click.
Item {
    id: cell
    required property string name
    property bool lit: false
    property bool active: true
    property real side: 32
    property color fill: lit ? TdxTheme.brand : "transparent"
    default property alias content: tile.data
    signal pressed

    objectName: "viewerCell:" + name
    width: 41
    height: side + 8
    opacity: active ? 1 : 0.4

    Rectangle {
        id: tile
        anchors.centerIn: parent
        width: cell.side
        height: cell.side
        radius: 6
        color: cell.fill
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        enabled: cell.active
        gesturePolicy: TapHandler.WithinBounds
        onTapped: cell.pressed()
    }
    Accessible.role: Accessible.Button
    Accessible.name: name
    ToolTip.text: name
    ToolTip.visible: hover.hovered && Window.window !== null
    ToolTip.delay: 600
}
