import QtQuick
import Tandro.ShellKit
import Tandro.Meeting

// The microphone glyph's live level: the capsule fills with green from the bottom as the user
// speaks, with a soft glow at high levels.
Item {
    id: view
    required property var meter
    readonly property int level: meter ? meter.height : 0
    readonly property string capsule: "M8.6,4.3 A3.4,3.4 0 0 1 15.4,4.3 V11.8 A3.4,3.4 0 0 1 8.6,11.8 Z"

    objectName: "micLevel"
    visible: level >= 1
    Accessible.ignored: true

    ShPathStroke {
        anchors.fill: parent
        canvas: Qt.size(24, 24)
        square: true
        data: view.capsule
        color: TdxTheme.mtGreen
        lineWidth: 6
        opacity: 0.1 * (view.meter ? view.meter.glow(view.level) : 0)
    }
    ShPathStroke {
        anchors.fill: parent
        canvas: Qt.size(24, 24)
        square: true
        data: view.capsule
        color: TdxTheme.mtGreen
        lineWidth: 4.2
        opacity: 0.16 * (view.meter ? view.meter.glow(view.level) : 0)
    }
    ShPathShape {
        objectName: "micLevelFill"
        anchors.fill: parent
        canvas: Qt.size(24, 24)
        // Never empty: a shape whose path comes back from empty crashes the software renderer.
        data: view.meter ? view.meter.fillPath(Math.max(view.level, 1)) : view.capsule
        color: TdxTheme.mtGreen
    }
}
