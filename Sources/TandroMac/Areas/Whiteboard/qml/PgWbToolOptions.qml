import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// A tool's options: colours and thickness, note colours, shape and fill, or text size with the
// text and connector tools. Every choice writes the store's tool field and picks the tool.
Column {
    id: root
    required property int slot
    required property PgWbEditor editor
    signal done
    readonly property pgWbToolState tools: editor.toolState
    readonly property color accent: TdxRoles.pageAccent
    readonly property color body: TdxRoles.pageInk
    readonly property color hint: TdxRoles.pageTipInk

    padding: 14
    spacing: 6
    width: (slot === 2 ? 204 : 176) + 24

    component Title: Text {
        topPadding: 2
        font: TdxTheme.font(12)
        color: root.hint
    }
    component Swatches: Flow {
        id: grid
        required property var colours
        required property int selected
        required property string field
        property int columns: 4
        width: columns * 34 - 4
        spacing: 4
        Repeater {
            model: grid.colours
            delegate: AbstractButton {
                id: swatch
                required property var model
                objectName: "wbSwatch:" + grid.field + ":" + model.name
                width: 30
                height: 30
                Accessible.name: model.name
                ToolTip.visible: hovered
                ToolTip.text: model.name
                hoverEnabled: true
                background: Item {}
                contentItem: Item {
                    Rectangle {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        radius: 10
                        color: TdxTheme.rgb(swatch.model.value)
                        border.color: TdxRoles.wbSwatchEdge
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 15
                        color: "transparent"
                        border.width: 2
                        border.color: grid.selected === swatch.model.value ? root.accent : "transparent"
                    }
                }
                onClicked: root.editor.pick(grid.field, model.value)
            }
        }
    }
    component Sizes: Row {
        id: sizes
        required property var values
        required property var names
        required property double selected
        required property string field
        property var letters: []
        spacing: 4
        Repeater {
            model: sizes.values.length
            delegate: AbstractButton {
                id: choice
                required property int index
                width: 40
                height: 32
                Accessible.name: sizes.names[index]
                ToolTip.visible: hovered
                ToolTip.text: sizes.names[index]
                hoverEnabled: true
                background: Rectangle {
                    radius: 8
                    color: "transparent"
                    border.width: 2
                    border.color: root.editor.sameSize(sizes.values[choice.index], sizes.selected) ? root.accent : "transparent"
                }
                contentItem: Item {
                    Rectangle {
                        visible: sizes.letters.length === 0
                        anchors.centerIn: parent
                        width: sizes.values[choice.index]
                        height: width
                        radius: width / 2
                        color: root.body
                    }
                    Text {
                        visible: sizes.letters.length > 0
                        anchors.centerIn: parent
                        text: sizes.letters.length > 0 ? sizes.letters[choice.index] : ""
                        font: TdxTheme.font(13)
                        color: root.body
                    }
                }
                onClicked: root.editor.pick(sizes.field, sizes.values[index])
            }
        }
    }
    component MenuRow: AbstractButton {
        id: row
        required property string title
        required property string key
        required property bool selected
        width: root.width - 28
        height: 30
        Accessible.name: title
        background: Rectangle { radius: 6; color: row.selected ? TdxRoles.wbToolChosen : "transparent" }
        contentItem: Item {
            Text { x: 8; anchors.verticalCenter: parent.verticalCenter; text: row.title; font: TdxTheme.font(14); color: row.selected ? root.accent : root.body }
            Text { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: row.key; font: TdxTheme.font(12); color: root.hint }
        }
    }

    Title { visible: root.slot === 2; text: "Sticky note color" }
    Swatches { visible: root.slot === 2; colours: root.editor.palette("sticky"); columns: 6; selected: root.tools.stickyColor; field: "stickyColor" }

    Title { visible: root.slot === 3 || root.slot === 4; text: "Color" }
    Swatches { visible: root.slot === 3; colours: root.editor.palette("pen"); selected: root.tools.color; field: "color" }
    Swatches { visible: root.slot === 4; colours: root.editor.palette("highlighter"); selected: root.tools.hlColor; field: "hlColor" }
    Title { visible: root.slot === 3 || root.slot === 4; text: "Thickness" }
    Sizes { visible: root.slot === 3; values: [2, 4, 8]; names: ["Thin", "Medium", "Thick"]; selected: root.tools.width; field: "width" }
    Sizes { visible: root.slot === 4; values: [12, 20, 32]; names: ["Thin", "Medium", "Thick"]; selected: root.tools.hlWidth; field: "hlWidth" }

    Title { visible: root.slot === 6; text: "Shape" }
    Row {
        visible: root.slot === 6
        spacing: 4
        Repeater {
            model: ["Rectangle", "Ellipse", "Line", "Arrow"]
            delegate: AbstractButton {
                id: shapeButton
                required property int index
                required property string modelData
                objectName: "wbShapeChoice:" + modelData
                width: 40
                height: 36
                Accessible.name: modelData
                ToolTip.visible: hovered
                ToolTip.text: modelData
                hoverEnabled: true
                background: Rectangle { radius: 8; color: root.tools.shape === shapeButton.index ? TdxRoles.wbToolChosen : "transparent" }
                contentItem: PgWbToolIcon { slot: 100 + shapeButton.index; ink: root.tools.shape === shapeButton.index ? root.accent : root.body }
                onClicked: root.editor.pick("shape", index)
            }
        }
    }
    Title { visible: root.slot === 6; text: "Stroke color" }
    Swatches { visible: root.slot === 6; colours: root.editor.palette("pen"); selected: root.tools.shapeStroke; field: "shapeStroke" }
    Item {
        visible: root.slot === 6
        width: root.width - 28
        height: 32
        Text { x: 4; anchors.verticalCenter: parent.verticalCenter; text: "Fill"; font: TdxTheme.font(14); color: root.body }
        PgSwitch {
            objectName: "wbShapeFill"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Fill"
            isOn: root.tools.shapeFill
            onFlip: on => root.editor.pick("shapeFill", on)
        }
    }

    MenuRow {
        visible: root.slot === 8
        objectName: "wbOptionText"
        title: "Text"
        key: "T"
        selected: root.tools.tool === 8
        onClicked: { root.editor.setTool(8); root.done() }
    }
    Title { visible: root.slot === 8; text: "Text size" }
    Sizes {
        visible: root.slot === 8
        values: [16, 24, 36]
        names: ["Small", "Medium", "Large"]
        letters: ["S", "M", "L"]
        selected: root.tools.textSize
        field: "textSize"
    }
    Item {
        visible: root.slot === 8
        width: root.width - 28
        height: 5
        Rectangle { y: 2; width: parent.width; height: 1; color: TdxRoles.popupLine }
    }
    MenuRow {
        visible: root.slot === 8
        objectName: "wbOptionConnector"
        title: "Connector"
        key: ""
        selected: root.tools.tool === 7
        onClicked: { root.editor.setTool(7); root.done() }
    }
}
