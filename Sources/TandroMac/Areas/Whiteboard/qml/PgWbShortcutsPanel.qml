import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The editor's keyboard shortcuts: a static card of what each key does.
Column {
    id: root
    objectName: "wbShortcuts"
    padding: 16
    spacing: 6
    width: 300

    readonly property var rows: [
        ["Select", "V"], ["Hand (move the board)", "H"], ["Sticky note", "N"], ["Pen", "P"],
        ["Eraser", "E"], ["Text", "T"], ["Delete selection", "Delete"], ["Undo", "Ctrl+Z"],
        ["Redo", "Ctrl+Y"], ["Select all", "Ctrl+A"], ["Duplicate", "Ctrl+D"],
        ["Zoom in / out", "Ctrl + / Ctrl -"], ["Zoom to 100%", "Ctrl+0"], ["Pan", "Space + drag"],
        ["Deselect / close menu", "Esc"]
    ]

    Text {
        bottomPadding: 4
        text: "Keyboard shortcuts"
        font: TdxTheme.font(16, Font.DemiBold)
        color: TdxRoles.pageInk
    }
    Repeater {
        model: root.rows
        delegate: Item {
            id: row
            required property var modelData
            objectName: "wbShortcut:" + modelData[0]
            width: root.width - 32
            height: 20
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.modelData[0]
                font: TdxTheme.font(13)
                color: TdxRoles.pageInk
            }
            Rectangle {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: chip.implicitWidth + 12
                height: chip.implicitHeight + 3
                radius: 4
                color: TdxRoles.wbKeyCap
                Text {
                    id: chip
                    x: 6
                    y: 1
                    text: row.modelData[1]
                    font: TdxTheme.font(12)
                    color: TdxRoles.pageTipInk
                }
            }
        }
    }
}
