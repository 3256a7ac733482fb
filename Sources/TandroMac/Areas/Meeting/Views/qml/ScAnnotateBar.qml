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
    width: vertical ? 43 : strip.implicitWidth + 10
    height: vertical ? strip.implicitHeight + 10 : 43
    x: dragging ? dragOrigin.x : placed.x
    y: dragging ? dragOrigin.y : placed.y
    visible: true

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: ScAnnotateBarLook.border
        border.width: 1
    }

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

    Grid {
        id: strip
        x: bar.vertical ? 0 : 5
        y: bar.vertical ? 5 : 0
        columns: bar.vertical ? 1 : ScAnnotateBarLook.cells.length
        Repeater {
            model: ScAnnotateBarLook.cells
            delegate: Item {
                id: cell
                required property var modelData
                readonly property string action: modelData.action
                readonly property bool separator: action === "separator"
                readonly property bool close: action === "close"
                readonly property bool dim: (action === "undo" && !bar.annotator.canUndo)
                                            || (action === "redo" && !bar.annotator.canRedo)
                readonly property real along: separator ? Math.floor(bar.pitch * 0.67) : bar.pitch
                width: bar.vertical ? 43 : along
                height: bar.vertical ? along : 43
                objectName: "annCell:" + action

                Rectangle {
                    visible: cell.separator
                    anchors.centerIn: parent
                    width: bar.vertical ? ScAnnotateBarLook.tileSize(bar.pitch, false) * 0.76 : 1
                    height: bar.vertical ? 1 : ScAnnotateBarLook.tileSize(bar.pitch, false) * 0.76
                    color: ScAnnotateBarLook.separator
                }
                Rectangle {
                    id: tile
                    visible: !cell.separator
                    anchors.centerIn: parent
                    width: ScAnnotateBarLook.tileSize(bar.pitch, cell.close)
                    height: width
                    radius: cell.close ? 5 : 8
                    color: ScAnnotateBarLook.tile(cell.action,
                                                  ScAnnotateBarLook.lit(cell.action, bar.annotator.tool,
                                                                        bar.annotator.allowViewers)
                                                  && cell.action !== "annotators",
                                                  hover.hovered)
                    ScIcon {
                        visible: cell.action !== "format"
                        anchors.centerIn: parent
                        width: ScAnnotateBarLook.iconSize(bar.pitch, cell.close)
                        height: width
                        opacity: cell.dim ? 0.77 : 1
                        layers: cell.separator || cell.action === "format" ? []
                                : ScAnnotateBarLook.icon(cell.action, bar.annotator.lastDraw)
                    }
                    Rectangle {
                        objectName: "formatDot"
                        visible: cell.action === "format"
                        anchors.centerIn: parent
                        width: Math.min(ScAnnotateBarLook.iconSize(bar.pitch, false), 15)
                        height: width
                        radius: width / 2
                        color: bar.annotator.strokeColor
                        border.color: TdxTheme.argb(0x40FFFFFF)
                        border.width: 1
                    }
                    HoverHandler {
                        id: hover
                    }
                    TapHandler {
                        onTapped: (point) => {
                            const a = cell.action
                            const anchor = tile.mapToGlobal(point.position.x, point.position.y)
                            if (cell.modelData.panel !== "")
                                bar.annotator.togglePanel(cell.modelData.panel, anchor,
                                                          Qt.rect(bar.x, bar.y, bar.width, bar.height))
                            else if (a === "mouse") bar.annotator.selectTool(0)
                            else if (a === "select") bar.annotator.selectTool(bar.annotator.tool === 14 ? 0 : 14)
                            else if (a === "text") bar.annotator.selectTool(3)
                            else if (a === "erase") bar.annotator.selectTool(4)
                            else if (a === "undo") bar.annotator.undo()
                            else if (a === "redo") bar.annotator.redo()
                            else if (a === "close") bar.annotator.closeAnnotate()
                        }
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: cell.modelData.name
                    ToolTip.text: cell.modelData.name
                    ToolTip.visible: hover.hovered
                    ToolTip.delay: 600
                }
            }
        }
    }
}
