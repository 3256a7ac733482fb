import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views

// The frame of a shared portion: the line just outside it, the ring (or its handles, without a
// compositor) to resize it by and the tab to move it by. The portion itself is not part of the window.
Window {
    id: win
    required property ScRegionFrame frame
    readonly property color lineColor: win.frame.locked ? ScBarLook.accentSharing : ScBarLook.frame

    title: "Tandro shared portion"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
           | (win.frame.locked ? Qt.WindowTransparentForInput : 0)
    color: ScBarLook.clear
    x: win.frame.windowRect.x
    y: win.frame.windowRect.y
    width: win.frame.windowRect.width
    height: win.frame.windowRect.height
    visible: true
    Component.onCompleted: win.frame.attachWindow(win)
    Component.onDestruction: win.frame.detachWindow(win)

    Item {
    id: panel
    x: win.frame.panelOffset.x
    y: win.frame.panelOffset.y
    width: win.frame.panelRect.width
    height: win.frame.panelRect.height

    // The line, directly outside the portion.
    Rectangle { objectName: "portionEdge"; x: 8; y: 32; width: panel.width - 16; height: 2; color: win.lineColor }
    Rectangle { objectName: "portionEdgeBottom"; x: 8; y: panel.height - 10; width: panel.width - 16; height: 2; color: win.lineColor }
    Rectangle { objectName: "portionEdgeLeft"; x: 8; y: 32; width: 2; height: panel.height - 40; color: win.lineColor }
    Rectangle { objectName: "portionEdgeRight"; x: panel.width - 10; y: 32; width: 2; height: panel.height - 40; color: win.lineColor }

    Rectangle {
        objectName: "portionTab"
        x: 8
        y: 8
        width: Math.min(panel.width - 16, 168)
        height: 24
        // Without a compositor the rounded corners would be drawn black.
        radius: win.frame.handles ? 0 : 4
        color: win.lineColor
        Rectangle { y: 12; width: parent.width; height: 12; color: win.lineColor }
        Text {
            anchors.centerIn: parent
            text: win.frame.label
            color: ScBarLook.glyph
            font.pixelSize: 12
            font.bold: true
        }
    }

    Repeater {
        model: win.frame.handleAreas
        Rectangle {
            required property rect modelData
            required property int index
            objectName: "portionHandle" + index
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            color: win.lineColor
        }
    }

    }

    MouseArea {
        anchors.fill: parent
        enabled: !win.frame.locked
        hoverEnabled: true
        cursorShape: win.frame.cursorAtWindow(Qt.point(mouseX, mouseY))
        onPressed: (mouse) => win.frame.pressAt(Qt.point(mouse.x, mouse.y))
        onPositionChanged: (mouse) => { if (pressed) win.frame.moveAt(Qt.point(mouse.x, mouse.y)) }
        onReleased: win.frame.release()
    }
}
