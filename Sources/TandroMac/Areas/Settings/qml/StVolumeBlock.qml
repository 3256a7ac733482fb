import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// A device volume: its label over a slider between the quiet and loud marks.
Column {
    id: root

    required property string label
    required property real value
    signal picked(real value)

    topPadding: 12
    bottomPadding: 6
    spacing: 4

    StText { text: root.label }
    Row {
        width: StAudio.deviceWidth
        StText { width: 28; text: "\u{1F508}"; size: 14; color: TdxRoles.pageHintInk; horizontalAlignment: Text.AlignHCenter }
        StSlider {
            objectName: "volume:" + root.label
            width: StAudio.deviceWidth - 56
            anchors.verticalCenter: parent.verticalCenter
            from: 0
            to: 100
            value: root.value
            label: root.label
            onPicked: v => root.picked(v)
        }
        StText { width: 28; text: "\u{1F50A}"; size: 14; color: TdxRoles.pageHintInk; horizontalAlignment: Text.AlignHCenter }
    }
}
