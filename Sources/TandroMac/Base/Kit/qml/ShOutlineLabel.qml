import QtQuick
import Tandro.ShellKit

// The outlined label of secondary buttons: ink on a fill, with a border inside the edge.
Item {
    id: root

    required property string text
    required property real fontSize
    required property int weight
    required property real radius
    required property real padH
    required property real padV
    // null: sized by the text
    required property var fixedWidth
    required property var fixedHeight
    required property color fill
    required property color ink
    required property color edge
    required property real edgeWidth

    implicitWidth: ShControlLook.labelExtent(fixedWidth, label.implicitWidth, padH)
    implicitHeight: ShControlLook.labelExtent(fixedHeight, label.implicitHeight, padV)

    ShRoundFill {
        anchors.fill: parent
        radius: root.radius
        color: root.fill
        edge: root.edge
        edgeWidth: root.edgeWidth
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        font: TdxTheme.font(root.fontSize, root.weight)
        color: root.ink
    }
}
