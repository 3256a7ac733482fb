import QtQuick
import Tandro.ShellKit
import Tandro.Whiteboard

// The least tool choice of the live board: select, pen and eraser.
Column {
    id: strip
    required property var live
    spacing: 4

    Repeater {
        model: [{ "tool": 0, "label": "Select" }, { "tool": 3, "label": "Pen" }, { "tool": 5, "label": "Eraser" }]
        delegate: Rectangle {
            id: cell
            required property var modelData
            objectName: "wbTool:" + modelData.label
            width: 64
            height: 32
            radius: 6
            color: strip.live.tool === modelData.tool ? TdxTheme.rgb(0x4A35FF) : TdxTheme.rgb(0x3A3A3A)
            Accessible.role: Accessible.Button
            Accessible.name: modelData.label
            Text {
                anchors.centerIn: parent
                text: cell.modelData.label
                font: TdxTheme.font(12)
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: strip.live.setTool(cell.modelData.tool)
            }
        }
    }
}
