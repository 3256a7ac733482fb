import QtQuick
import Tandro.ShellKit

// The return arrow on Home's "Return to meeting" entry.
Item {
    implicitWidth: 61
    implicitHeight: 48
    enabled: false
    Accessible.ignored: true

    ShPathShape {
        anchors.centerIn: parent
        width: 42
        height: 33
        canvas: Qt.size(42, 33)
        data: "M0.8,13 L16,1 L16,8.4 C29.5,8.4 39.5,16 41,32 C35,23.5 27,19.4 16,19.4 L16,25.6 Z"
        color: "white"
    }
}
