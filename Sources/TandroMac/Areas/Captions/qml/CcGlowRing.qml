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
    border.color: reduceMotion ? TdxTheme.shade(0.35) : TdxRoles.ccGlowViolet
    SequentialAnimation on border.color {
        running: !ring.reduceMotion && ring.visible
        loops: Animation.Infinite
        ColorAnimation { to: TdxRoles.ccGlowPink; duration: 3500 }
        ColorAnimation { to: TdxRoles.ccGlowMint; duration: 3500 }
        ColorAnimation { to: TdxRoles.ccGlowBlue; duration: 3500 }
        ColorAnimation { to: TdxRoles.ccGlowViolet; duration: 3500 }
    }
}
