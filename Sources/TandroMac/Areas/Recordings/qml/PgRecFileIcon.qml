import QtQuick
import Tandro.ShellKit

// The recording file icon: a film strip with a play mark, or an exclamation mark when the
// recording failed.
Rectangle {
    id: root

    required property real size
    required property bool failed

    width: size
    height: size
    radius: size * 0.18
    color: failed ? TdxRoles.fileFailedMark : TdxRoles.fileRecordingMark
    Accessible.ignored: true
    Repeater {
        model: root.failed ? 0 : 6
        Rectangle {
            required property int index
            x: (index < 3 ? 0.10 : 0.79) * root.size
            y: [0.20, 0.45, 0.70][index % 3] * root.size
            width: 0.11 * root.size
            height: width
            radius: 0.022 * root.size
            color: TdxRoles.videoInk
        }
    }
    Text {
        visible: !root.failed
        anchors.centerIn: parent
        text: "\u25B6"
        font.pixelSize: root.size * 0.4
        color: TdxRoles.videoInk
    }
    Text {
        visible: root.failed
        anchors.centerIn: parent
        text: "!"
        font.pixelSize: root.size * 0.7
        font.bold: true
        color: TdxRoles.videoInk
    }
}
