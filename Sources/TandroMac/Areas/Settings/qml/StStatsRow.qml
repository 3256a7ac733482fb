import QtQuick
import Tandro.Settings

// One statistics row: a label in a fixed column, then one value or a send and a receive value.
Item {
    id: root

    required property string label
    required property var values
    property bool header: false

    width: parent ? parent.width : 400
    height: 32
    Accessible.role: header ? Accessible.NoRole : Accessible.StaticText
    Accessible.name: label
    Accessible.description: header ? "" : StStatsLive.spoken(values)

    StText {
        width: 192
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font.weight: Font.DemiBold
    }
    Row {
        x: 192
        width: root.width - 192
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: root.values
            delegate: StText {
                required property string modelData
                width: (root.width - 192) / Math.max(1, root.values.length)
                text: modelData
                font.weight: root.header ? Font.DemiBold : Font.Normal
            }
        }
    }
}
