import QtQuick
import Tandro.ShellKit

// The outline around a caption card, turning through the glow colours; steady when motion is
// reduced. Qt Quick here has no gradient strokes, so the colours follow each other in time.
Rectangle {
    id: ring
    property real lineWidth: 2
    property bool reduceMotion: false
    enabled: false
    color: "transparent"
    border.width: lineWidth
    border.color: reduceMotion ? TdxTheme.shade(0.35) : TdxTheme.argb(0xB48B5CF6)
    SequentialAnimation on border.color {
        running: !ring.reduceMotion && ring.visible
        loops: Animation.Infinite
        ColorAnimation { to: TdxTheme.argb(0xB4FF5FC4); duration: 3500 }
        ColorAnimation { to: TdxTheme.argb(0xB46EE7C7); duration: 3500 }
        ColorAnimation { to: TdxTheme.argb(0xB44AA8FF); duration: 3500 }
        ColorAnimation { to: TdxTheme.argb(0xB48B5CF6); duration: 3500 }
    }
}
