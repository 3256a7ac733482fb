import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Tandro.ShellKit
import Tandro.Pages

// The chrome's violet action button. Each corner has its own radius, so the halves of a split
// button round only their outer side.
AbstractButton {
    id: root
    property real tl: 8
    property real tr: 8
    property real br: 8
    property real bl: 8
    property string symbol: ""
    property real glyph: 14
    property string label: ""
    property real labelSize: 15
    property string tip: ""
    property real hpad: 12

    implicitHeight: 38
    implicitWidth: content.implicitWidth + 2 * hpad
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45
    containmentMask: background
    Accessible.name: tip.length > 0 ? tip : label
    ToolTip.visible: hovered && tip.length > 0 && Window.window !== null
    ToolTip.text: tip
    ToolTip.delay: 600

    background: Shape {
        // The click area follows the outline: a round button takes no clicks at its corners.
        containsMode: Shape.FillContains
        ShapePath {
            strokeWidth: -1
            fillColor: root.hovered || root.down ? TdxRoles.wbButtonHover : TdxRoles.wbButton
            startX: root.tl
            startY: 0
            PathLine { x: root.width - root.tr; y: 0 }
            PathQuad { x: root.width; y: root.tr; controlX: root.width; controlY: 0 }
            PathLine { x: root.width; y: root.height - root.br }
            PathQuad { x: root.width - root.br; y: root.height; controlX: root.width; controlY: root.height }
            PathLine { x: root.bl; y: root.height }
            PathQuad { x: 0; y: root.height - root.bl; controlX: 0; controlY: root.height }
            PathLine { x: 0; y: root.tl }
            PathQuad { x: root.tl; y: 0; controlX: 0; controlY: 0 }
        }
    }
    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            ShSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.symbol.length > 0
                name: root.symbol
                size: root.glyph
                color: TdxTheme.brandInk
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.label.length > 0
                text: root.label
                font: TdxTheme.font(root.labelSize, Font.DemiBold)
                color: TdxTheme.brandInk
            }
        }
    }
}
