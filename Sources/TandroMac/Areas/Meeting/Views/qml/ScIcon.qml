import QtQuick
import Tandro.ShellKit

// A layered line icon on a 24-unit grid: each layer filled, stroked, or both.
Item {
    id: icon
    required property var layers

    Repeater {
        model: icon.layers
        delegate: Item {
            id: layer
            required property var modelData
            anchors.fill: parent
            ShPathShape {
                visible: layer.modelData.fill
                anchors.fill: parent
                canvas: Qt.size(24, 24)
                data: layer.modelData.data
                color: layer.modelData.color
            }
            ShPathStroke {
                visible: layer.modelData.stroke > 0
                anchors.fill: parent
                canvas: Qt.size(24, 24)
                square: true
                lineScales: true
                data: layer.modelData.data
                color: layer.modelData.color
                lineWidth: layer.modelData.stroke
                capStyle: layer.modelData.roundCaps ? Qt.RoundCap : Qt.FlatCap
            }
        }
    }
    Accessible.ignored: true
}
