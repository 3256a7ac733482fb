import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The editor's tool strip: the nine tools, the chosen one filled.
PgWbPill {
    id: root
    required property var editor

    readonly property var tools: [
        { "tool": 0, "name": "Select", "key": "V", "symbol": "cursorarrow" },
        { "tool": 1, "name": "Hand", "key": "H", "symbol": "hand.raised" },
        { "tool": 2, "name": "Sticky note", "key": "N", "symbol": "note.text" },
        { "tool": 3, "name": "Pen", "key": "P", "symbol": "scribble" },
        { "tool": 4, "name": "Highlighter", "key": "", "symbol": "highlighter" },
        { "tool": 5, "name": "Eraser", "key": "E", "symbol": "eraser" },
        { "tool": 6, "name": "Shape", "key": "", "symbol": "square" },
        { "tool": 7, "name": "Connector", "key": "", "symbol": "arrow.triangle.branch" },
        { "tool": 8, "name": "Text", "key": "T", "symbol": "textformat" }
    ]

    implicitWidth: column.implicitWidth + 8
    implicitHeight: column.implicitHeight + 8

    Column {
        id: column
        spacing: 2
        Repeater {
            model: root.tools
            delegate: AbstractButton {
                id: cell
                required property var modelData
                readonly property bool chosen: root.editor.tool === modelData.tool
                objectName: "wbTool:" + modelData.name
                width: 40
                height: 40
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name
                Accessible.checked: chosen
                ToolTip.visible: hovered
                ToolTip.text: modelData.key.length > 0 ? modelData.name + " (" + modelData.key + ")" : modelData.name
                ToolTip.delay: 600
                background: Rectangle {
                    radius: 8
                    color: cell.chosen ? PgPal.c2(0xEDE9FE, 0x241E66)
                                       : cell.hovered ? PgPal.c2(0xF0F1F3, 0x3A3A3A) : "transparent"
                }
                contentItem: Item {
                    ShSymbol {
                        anchors.centerIn: parent
                        name: cell.modelData.symbol
                        size: 20
                        color: cell.chosen ? PgPal.c2(0x6D28D9, 0xC4B5FD) : PgPal.c2(0x16141F, 0xF5F5F5)
                    }
                }
                onClicked: root.editor.setTool(modelData.tool)
            }
        }
    }
}
