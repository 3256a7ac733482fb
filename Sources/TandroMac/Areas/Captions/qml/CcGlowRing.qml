import QtQuick

// The outline around a caption card, turning through the glow colours; steady when motion is
// reduced. Qt Quick here has no gradient strokes, so the colours follow each other in time.
Rectangle {
    id: ring
    property real lineWidth: 2
    property bool reduceMotion: false
    enabled: false
    color: "transparent"
    border.width: lineWidth
    border.color: reduceMotion ? Qt.rgba(0, 0, 0, 0.35) : Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 180 / 255)
    SequentialAnimation on border.color {
        running: !ring.reduceMotion && ring.visible
        loops: Animation.Infinite
        ColorAnimation { to: Qt.rgba(1, 0x5F / 255, 0xC4 / 255, 180 / 255); duration: 3500 }
        ColorAnimation { to: Qt.rgba(0x6E / 255, 0xE7 / 255, 0xC7 / 255, 180 / 255); duration: 3500 }
        ColorAnimation { to: Qt.rgba(0x4A / 255, 0xA8 / 255, 0xFF / 255, 180 / 255); duration: 3500 }
        ColorAnimation { to: Qt.rgba(0x8B / 255, 0x5C / 255, 0xF6 / 255, 180 / 255); duration: 3500 }
    }
}
