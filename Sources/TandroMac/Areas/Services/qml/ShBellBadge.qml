import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Services

// The red count bubble over the title bar's bell, towards its top-right corner. It takes no
// clicks, so the bell underneath gets them.
Item {
    id: root

    required property ShActivityBadge badge

    readonly property real inset: 3
    readonly property real edge: 14

    visible: badge.count >= 1
    implicitWidth: Math.max(edge, label.implicitWidth + 2 * inset)
    implicitHeight: edge
    width: implicitWidth
    height: implicitHeight
    transform: Translate {
        x: 11
        y: -5
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.badge.fill
        border.width: 1.5
        border.color: TdxTheme.chrome
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.badge.text
        font: TdxTheme.font(8.5, 600)
        color: TdxTheme.brandInk
    }
}
