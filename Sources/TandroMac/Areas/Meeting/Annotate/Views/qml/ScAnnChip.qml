import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting.Views

// One choice of an annotation panel: a 32-point tile, lit when chosen, grey under the pointer.
Item {
    id: chip
    required property string name
    property bool on: false
    default property alias content: tile.data
    signal clicked

    objectName: "annChip:" + name
    width: 32
    height: 32

    Rectangle {
        id: tile
        anchors.fill: parent
        radius: 6
        color: ScAnnotateBarLook.tile("", chip.on, hover.hovered)
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: chip.clicked()
    }
    Accessible.role: Accessible.Button
    Accessible.name: name
    ToolTip.text: name
    ToolTip.visible: hover.hovered && Window.window !== null
    ToolTip.delay: 600
}
