import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// The sharer's floating annotation toolbar: tool cells, undo and redo, clearing, whether
// participants may annotate, and closing; a cell that cannot act yet says why.
Window {
    id: bar
    required property ScAnnotator annotator
    required property rect screenRect

    readonly property int pitch: ScAnnotateBarLook.pitch(screenRect.height)
    title: "Tandro - annotate"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: ScAnnotateBarLook.background
    width: 43
    height: strip.implicitHeight + 10
    x: screenRect.x + 20 / 3
    y: screenRect.y + Math.max(screenRect.height - height, 0) / 2
    visible: true

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: ScAnnotateBarLook.border
        border.width: 1
    }

    Column {
        id: strip
        y: 5
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: ScAnnotateBarLook.cells
            delegate: Item {
                id: cell
                required property var modelData
                readonly property string action: modelData.action
                readonly property bool separator: action === "separator"
                readonly property bool enabledCell: modelData.unavailable === ""
                readonly property bool dim: (action === "undo" && !bar.annotator.canUndo)
                                            || (action === "redo" && !bar.annotator.canRedo) || !enabledCell
                width: 43
                height: separator ? Math.floor(bar.pitch * 0.67) : bar.pitch
                objectName: "annCell:" + action

                Rectangle {
                    visible: cell.separator
                    anchors.centerIn: parent
                    width: Math.min(bar.pitch - 8, 32) * 0.76
                    height: 1
                    color: ScAnnotateBarLook.separator
                }
                Rectangle {
                    visible: !cell.separator
                    anchors.centerIn: parent
                    width: Math.min(bar.pitch - 8, cell.action === "close" ? 24 : 32)
                    height: width
                    radius: cell.action === "close" ? 5 : 8
                    color: ScAnnotateBarLook.tile(cell.action,
                                                  ScAnnotateBarLook.lit(cell.action, bar.annotator.tool,
                                                                        bar.annotator.allowViewers),
                                                  hover.hovered && cell.enabledCell)
                    Text {
                        anchors.centerIn: parent
                        text: cell.modelData.glyph
                        color: "white"
                        opacity: cell.dim ? 0.77 : 1
                        font: TdxTheme.font(Math.min(parent.width * 0.75, 24) * 0.8, Font.Normal)
                    }
                    HoverHandler {
                        id: hover
                    }
                    TapHandler {
                        enabled: cell.enabledCell
                        onTapped: {
                            const a = cell.action
                            if (a === "mouse") bar.annotator.selectTool(0)
                            else if (a === "select") bar.annotator.selectTool(bar.annotator.tool === 14 ? 0 : 14)
                            else if (a === "draw") bar.annotator.selectTool(bar.annotator.lastDraw)
                            else if (a === "stamp") bar.annotator.selectTool(12)
                            else if (a === "spotlight") bar.annotator.selectTool(13)
                            else if (a === "erase") bar.annotator.selectTool(4)
                            else if (a === "undo") bar.annotator.undo()
                            else if (a === "redo") bar.annotator.redo()
                            else if (a === "clear") bar.annotator.clearScope(0)
                            else if (a === "annotators") bar.annotator.setViewersMayAnnotate(!bar.annotator.allowViewers)
                            else if (a === "close") bar.annotator.closeAnnotate()
                        }
                    }
                    Accessible.name: cell.modelData.name
                    ToolTip.text: cell.enabledCell ? cell.modelData.name : cell.modelData.unavailable
                    ToolTip.visible: hover.hovered
                    ToolTip.delay: 600
                }
            }
        }
    }
}
