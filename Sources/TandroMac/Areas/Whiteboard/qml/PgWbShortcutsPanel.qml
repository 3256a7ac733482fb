import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The editor's keyboard shortcuts, two columns of key and meaning.
Column {
    id: root
    objectName: "wbShortcuts"
    padding: 16
    spacing: 6
    width: 320

    readonly property var rows: [
        ["Undo", "Ctrl+Z"], ["Redo", "Ctrl+Y"], ["Select all", "Ctrl+A"], ["Copy", "Ctrl+C"],
        ["Cut", "Ctrl+X"], ["Paste", "Ctrl+V"], ["Duplicate", "Ctrl+D"], ["Delete", "Delete"],
        ["Select tool", "V"], ["Hand tool", "H"], ["Sticky note", "N"], ["Pen", "P"],
        ["Eraser", "E"], ["Text", "T"], ["Pan", "Space + drag"], ["Zoom in", "Ctrl+="],
        ["Zoom out", "Ctrl+-"], ["Zoom to 100%", "Ctrl+0"], ["Zoom to fit", "Shift+1"], ["Stop editing", "Esc"]
    ]

    Text {
        text: qsTr("Keyboard shortcuts")
        font: TdxTheme.font(16, Font.DemiBold)
        color: PgPal.c2(0x16141F, 0xF5F5F5)
    }
    Repeater {
        model: root.rows
        delegate: Row {
            required property var modelData
            width: root.width - 32
            Text {
                width: parent.width - 120
                text: parent.modelData[0]
                font: TdxTheme.font(13)
                color: PgPal.c2(0x16141F, 0xF5F5F5)
            }
            Text {
                width: 120
                horizontalAlignment: Text.AlignRight
                text: parent.modelData[1]
                font: TdxTheme.font(13, Font.Medium)
                color: PgPal.c2(0x4B4860, 0xA6A6A6)
            }
        }
    }
}
