import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// The sharer's floating annotation toolbar: tool cells, panels, undo and redo, clearing,
// saving, who may annotate and closing. Docked at a side of the shared screen (vertical) or at
// its top (horizontal); dragging it away from the sides turns it, dragging it back docks it.
Window {
    id: bar
    required property ScAnnotator annotator
    required property rect screenRect

    readonly property int pitch: annotator.pitch
    readonly property bool vertical: annotator.vertical
    readonly property point placed: annotator.barPlace(Qt.size(width, height))
    property point dragFrom
    property point dragOrigin
    property bool dragging: false

    objectName: "annotateBar"
    title: "Tandro - annotate"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: ScAnnotateBarLook.background
    width: strip.implicitWidth
    height: strip.implicitHeight
    x: dragging ? dragOrigin.x : placed.x
    y: dragging ? dragOrigin.y : placed.y
    visible: true

    // Dragging the bar by its background; where it ends decides the docking.
    MouseArea {
        anchors.fill: parent
        onPressed: mouse => {
            bar.dragFrom = mapToGlobal(mouse.x, mouse.y)
            bar.dragOrigin = Qt.point(bar.x, bar.y)
            bar.dragging = true
        }
        onPositionChanged: mouse => {
            const p = mapToGlobal(mouse.x, mouse.y)
            bar.dragOrigin = Qt.point(bar.x + p.x - bar.dragFrom.x, bar.y + p.y - bar.dragFrom.y)
            bar.dragFrom = p
        }
        onReleased: mouse => {
            const p = mapToGlobal(mouse.x, mouse.y)
            bar.annotator.barDropped(Qt.rect(bar.dragOrigin.x, bar.dragOrigin.y, bar.width, bar.height), p)
            bar.dragging = false
        }
    }

    ScAnnotateBarView {
        id: strip
        anchors.fill: parent
        annotator: bar.annotator
        frame: Qt.rect(bar.x, bar.y, bar.width, bar.height)
    }
}
