import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// The annotation toolbar's strip: tool cells, the panels' cells, undo and redo and the tail,
// drawn from the annotator's state; the toolbar window and screenshot mode's sample host it.
Rectangle {
    id: view
    required property ScAnnotator annotator
    // The toolbar's place on the screen, for the panels that hang from it.
    property rect frame: Qt.rect(0, 0, width, height)

    readonly property int pitch: annotator.pitch
    readonly property bool vertical: annotator.vertical
    implicitWidth: vertical ? 43 : strip.implicitWidth + 10
    implicitHeight: vertical ? strip.implicitHeight + 10 : 43
    color: ScAnnotateBarLook.background
    border.color: ScAnnotateBarLook.border
    border.width: 1

    Grid {
        id: strip
        x: view.vertical ? 0 : 5
        y: view.vertical ? 5 : 0
        columns: view.vertical ? 1 : ScAnnotateBarLook.cells.rowCount()
        Repeater {
            model: ScAnnotateBarLook.cells
            delegate: Item {
                id: cell
                required property string name
                required property string action
                required property string panel
                readonly property bool separator: action === "separator"
                readonly property bool close: action === "close"
                readonly property bool dim: (action === "undo" && !view.annotator.canUndo)
                                            || (action === "redo" && !view.annotator.canRedo)
                readonly property bool on: ScAnnotateBarLook.lit(action, view.annotator.tool, view.annotator.allowViewers)
                                           && action !== "annotators"
                readonly property real along: separator ? Math.floor(view.pitch * 0.67) : view.pitch
                width: view.vertical ? 43 : along
                height: view.vertical ? along : 43
                objectName: "annCell:" + action
                // A press puts the tip away until the pointer comes back: the card it opens
                // stands where the tip was.
                property bool pressed: false

                Rectangle {
                    visible: cell.separator
                    anchors.centerIn: parent
                    width: view.vertical ? ScAnnotateBarLook.tileSize(view.pitch, false) * 0.76 : 1
                    height: view.vertical ? 1 : ScAnnotateBarLook.tileSize(view.pitch, false) * 0.76
                    color: ScAnnotateBarLook.separator
                }
                Rectangle {
                    id: tile
                    visible: !cell.separator
                    anchors.centerIn: parent
                    width: ScAnnotateBarLook.tileSize(view.pitch, cell.close)
                    height: width
                    radius: cell.close ? 5 : 8
                    color: ScAnnotateBarLook.tile(cell.action, cell.on, hover.hovered)
                    ScIcon {
                        visible: cell.action !== "format"
                        anchors.centerIn: parent
                        width: ScAnnotateBarLook.iconSize(view.pitch, cell.close)
                        height: width
                        opacity: cell.dim ? 0.77 : 1
                        layers: cell.separator || cell.action === "format" ? []
                                : ScAnnotateBarLook.icon(cell.action, view.annotator.lastDraw)
                    }
                    Rectangle {
                        objectName: "formatDot"
                        visible: cell.action === "format"
                        anchors.centerIn: parent
                        width: Math.min(ScAnnotateBarLook.iconSize(view.pitch, false), 15)
                        height: width
                        radius: width / 2
                        color: view.annotator.strokeColor
                        border.color: TdxRoles.mtRingFaint
                        border.width: 1
                    }
                    HoverHandler {
                        id: hover
                        onHoveredChanged: if (!hovered) cell.pressed = false
                    }
                    TapHandler {
                        onPressedChanged: if (pressed) cell.pressed = true
                        onTapped: (point) => {
                            const a = cell.action
                            const anchor = tile.mapToGlobal(point.position.x, point.position.y)
                            if (cell.panel !== "")
                                view.annotator.togglePanel(cell.panel, anchor,
                                                          view.frame)
                            else if (a === "mouse") view.annotator.selectTool(0)
                            else if (a === "select") view.annotator.selectTool(view.annotator.tool === 14 ? 0 : 14)
                            else if (a === "text") view.annotator.selectTool(3)
                            else if (a === "erase") view.annotator.selectTool(4)
                            else if (a === "undo") view.annotator.undo()
                            else if (a === "redo") view.annotator.redo()
                            else if (a === "close") view.annotator.closeAnnotate()
                        }
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: cell.name
                    ScTipWindow {
                        text: cell.name
                        shown: hover.hovered && !cell.pressed
                        delay: 600
                        beside: view.vertical
                    }
                }
            }
        }
    }
}
