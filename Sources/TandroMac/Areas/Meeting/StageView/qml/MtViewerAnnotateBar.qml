import QtQuick
import Tandro.ShellKit

// The viewer's annotate bar at the left edge of the shared screen's tile, with its draw,
// stamp and colour panels and the clear menu opening to its right.
Item {
    id: root
    required property var tools
    required property real tileHeight

    readonly property int cellH: tools ? tools.cellHeight(tileHeight) : 40
    readonly property int iconS: tools ? tools.iconSide(cellH, false) : 32
    readonly property color white: TdxRoles.mtBright
    readonly property color light: TdxRoles.mtInk

    Accessible.role: Accessible.ToolBar
    Accessible.name: "Annotate"

    Rectangle {
        id: bar
        objectName: "viewerAnnotateBar"
        x: 8
        y: Math.max(0, (root.height - height) / 2)
        width: 43
        height: column.implicitHeight + 8
        radius: 8
        color: TdxRoles.mtToolbar
        border.color: TdxRoles.mtSheetEdge
        border.width: 1

        // Presses between the cells stay off the drawing canvas.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            y: 4
            x: 1
            Repeater {
                model: [
                    { key: "mouse", name: "Mouse", path: "M6.5,3.5 V18.6 L10.3,15 L12.9,20.6 L15.4,19.5 L12.8,14 H18 Z" },
                    { key: "draw", name: "Draw", symbol: "pencil" },
                    { key: "text", name: "Text", path: "M5.5,5 H18.5 M12,5 V19.5" },
                    { key: "stamp", name: "Stamp", symbol: "checkmark" },
                    { key: "eraser", name: "Eraser", symbol: "eraser" },
                    { key: "format", name: "Format" },
                    { key: "undo", name: "Undo", symbol: "arrow.uturn.backward" },
                    { key: "redo", name: "Redo", symbol: "arrow.uturn.forward" },
                    { key: "clear", name: "Clear", symbol: "trash" },
                    { key: "separator" },
                    { key: "close", name: "Close annotation", path: "M7,7 L17,17 M17,7 L7,17" }
                ]
                delegate: Item {
                    id: slot
                    required property var modelData
                    required property int index
                    readonly property string key: modelData.key
                    readonly property var keyTool: ({ mouse: 0, draw: 1, text: 3, stamp: 12, eraser: 4 })
                    width: 41
                    height: key === "separator" ? 27 : root.cellH

                    Rectangle {
                        visible: slot.key === "separator"
                        anchors.centerIn: parent
                        width: 27
                        height: 1
                        color: TdxRoles.mtToolbarLine
                    }
                    MtViewerBarCell {
                        id: cell
                        visible: slot.key !== "separator"
                        anchors.centerIn: parent
                        height: root.cellH
                        name: slot.modelData.name || ""
                        side: root.tools ? root.tools.iconSide(root.cellH, slot.key === "close") : 32
                        lit: root.tools !== null && (slot.key === "format" ? root.tools.flyout === 3
                              : slot.keyTool[slot.key] !== undefined && root.tools.selectionKey === slot.keyTool[slot.key])
                        active: root.tools !== null && (slot.key === "undo" ? root.tools.canUndo
                                                        : slot.key === "redo" ? root.tools.canRedo : true)
                        fill: slot.key === "close" ? TdxRoles.mtAlert
                              : lit ? TdxTheme.brand : "transparent"
                        onPressed: root.tools.barCell(slot.key)

                        ShSymbol {
                            visible: slot.modelData.symbol !== undefined
                            anchors.centerIn: parent
                            name: slot.modelData.symbol || ""
                            size: root.iconS * 0.75
                            color: root.white
                        }
                        ShPathStroke {
                            visible: slot.modelData.path !== undefined
                            anchors.centerIn: parent
                            width: slot.key === "close" ? 16 : root.iconS * 0.75
                            height: width
                            canvas: Qt.size(24, 24)
                            data: slot.modelData.path || ""
                            color: root.white
                            lineWidth: slot.key === "close" ? 1.6 : 1.4
                            capStyle: Qt.RoundCap
                            joinStyle: slot.key === "close" ? Qt.MiterJoin : Qt.RoundJoin
                        }
                        Rectangle {
                            visible: slot.key === "format"
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            radius: 7
                            color: root.tools ? root.tools.inkColor : root.white
                            border.color: TdxRoles.mtRing
                            border.width: 1
                        }
                    }
                }
            }
        }
    }

    // The open panel beside the bar.
    Rectangle {
        id: panel
        objectName: "viewerAnnotatePanel"
        visible: root.tools !== null && root.tools.flyout !== 0
        x: bar.x + bar.width + 8
        y: Math.max(0, Math.min(bar.y + 40, root.height - height))
        width: body.implicitWidth + 20
        height: body.implicitHeight + 20
        radius: 8
        color: TdxRoles.mtSheet
        border.color: TdxRoles.mtSheetEdge
        border.width: 1

        MouseArea {
            anchors.fill: parent
        }

        Loader {
            id: body
            x: 10
            y: 10
            sourceComponent: !root.tools ? null
                           : root.tools.flyout === 1 ? drawPanel
                           : root.tools.flyout === 2 ? stampPanel
                           : root.tools.flyout === 3 ? colourPanel : clearMenu
        }
    }

    Component {
        id: drawPanel
        Column {
            Text { text: "Draw"; color: TdxRoles.mtLabel; font: TdxTheme.font(12, Font.Normal); topPadding: 6; bottomPadding: 4; leftPadding: 1 }
            Row {
                spacing: 4
                Repeater {
                    model: [{ tool: 1, name: "Pen", symbol: "pencil" }, { tool: 5, name: "Highlighter", symbol: "highlighter" }]
                    delegate: MtViewerBarCell {
                        id: pen
                        required property var modelData
                        name: modelData.name
                        lit: root.tools.tool === modelData.tool
                        onPressed: root.tools.pick(modelData.tool)
                        ShSymbol { anchors.centerIn: parent; name: pen.modelData.symbol; size: 15; color: root.white }
                    }
                }
            }
            Text { text: "Line width"; color: TdxRoles.mtLabel; font: TdxTheme.font(12, Font.Normal); topPadding: 6; bottomPadding: 4; leftPadding: 1 }
            Row {
                spacing: 4
                Repeater {
                    model: [1.5, 2.5, 4, 6.5]
                    delegate: MtViewerBarCell {
                        id: weightCell
                        required property real modelData
                        required property int index
                        name: "Line width " + (index + 1)
                        lit: root.tools.weight === index
                        onPressed: root.tools.setWeight(index)
                        Rectangle { anchors.centerIn: parent; width: 20; height: weightCell.modelData; radius: 2; color: root.white }
                    }
                }
            }
            Text { text: "Shape"; color: TdxRoles.mtLabel; font: TdxTheme.font(12, Font.Normal); topPadding: 6; bottomPadding: 4; leftPadding: 1 }
            Repeater {
                model: [[{ tool: 6, name: "Line", d: "M5,19 L19,5" },
                         { tool: 7, name: "Rectangle", d: "M4.7,6 H19.3 V18 H4.7 Z" },
                         { tool: 8, name: "Oval", d: "M12,4.5 A7.5,7.5 0 1 1 11.99,4.5 Z" },
                         { tool: 19, name: "Diamond", d: "M12,4 L20,12 L12,20 L4,12 Z" },
                         { tool: 2, name: "Arrow", d: "M5,19 L16,8 M10.5,7.5 H16.5 V13.5" }],
                        [{ tool: 9, name: "Double arrow", d: "M8,16 L16,8 M11.5,7.5 H16.5 V12.5 M12.5,16.5 H7.5 V11.5" },
                         { tool: 10, name: "Filled rectangle", d: "M4.7,6 H19.3 V18 H4.7 Z", filled: true },
                         { tool: 11, name: "Filled oval", d: "M12,4.5 A7.5,7.5 0 1 1 11.99,4.5 Z", filled: true },
                         { tool: 21, name: "Filled diamond", d: "M12,4 L20,12 L12,20 L4,12 Z", filled: true }]]
                delegate: Row {
                    id: shapes
                    required property var modelData
                    required property int index
                    spacing: 4
                    topPadding: index === 1 ? 4 : 0
                    Repeater {
                        model: shapes.modelData
                        delegate: MtViewerBarCell {
                            id: shape
                            required property var modelData
                            name: modelData.name
                            lit: root.tools.tool === modelData.tool
                            onPressed: root.tools.pick(modelData.tool)
                            ShPathStroke {
                                visible: shape.modelData.filled !== true
                                anchors.centerIn: parent; width: 20; height: 20
                                canvas: Qt.size(24, 24); data: shape.modelData.d; color: root.white
                                lineWidth: 1.4; capStyle: Qt.RoundCap; joinStyle: Qt.RoundJoin
                            }
                            ShPathShape {
                                visible: shape.modelData.filled === true
                                anchors.centerIn: parent; width: 20; height: 20
                                canvas: Qt.size(24, 24); data: shape.modelData.d; color: root.light
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: stampPanel
        Row {
            spacing: 4
            Repeater {
                model: root.tools.stamps
                // The model's name sets the cell's own.
                delegate: MtViewerBarCell {
                    id: stamp
                    required property string key
                    required property string glyph
                    lit: root.tools.stamp === stamp.key && root.tools.tool === 12
                    onPressed: root.tools.chooseStamp(stamp.key)
                    Text { anchors.centerIn: parent; text: stamp.glyph; color: root.white; font: TdxTheme.font(17, Font.Normal) }
                }
            }
        }
    }

    Component {
        id: colourPanel
        Grid {
            columns: 5
            spacing: 6
            Repeater {
                model: root.tools.palette
                delegate: Item {
                    id: swatch
                    required property color color
                    required property string name
                    readonly property bool chosen: Qt.colorEqual(swatch.color, root.tools.inkColor)
                    objectName: "viewerSwatch:" + swatch.name
                    width: 26
                    height: 26
                    Rectangle {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        radius: 10
                        color: swatch.color
                        border.color: swatch.chosen ? root.white : TdxRoles.mtRingFaint
                        border.width: swatch.chosen ? 2 : 1
                    }
                    TapHandler { gesturePolicy: TapHandler.WithinBounds; onTapped: root.tools.chooseColor(swatch.color) }
                    Accessible.role: Accessible.Button
                    Accessible.name: swatch.name
                }
            }
        }
    }

    Component {
        id: clearMenu
        Rectangle {
            objectName: "viewerClearMine"
            implicitWidth: 180
            implicitHeight: 26
            radius: 4
            color: clearHover.hovered ? TdxTheme.brand : "transparent"
            Text { x: 8; anchors.verticalCenter: parent.verticalCenter; text: "Clear my drawings"; color: root.white; font: TdxTheme.font(13, Font.Normal) }
            HoverHandler { id: clearHover }
            TapHandler { gesturePolicy: TapHandler.WithinBounds; onTapped: root.tools.clearFromMenu() }
            Accessible.role: Accessible.MenuItem
            Accessible.name: "Clear my drawings"
        }
    }
}
