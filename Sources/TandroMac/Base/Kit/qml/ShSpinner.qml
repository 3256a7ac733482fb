import QtQuick
import Tandro.ShellKit

// A small indeterminate progress spinner: a ring of dots fading round.
Item {
    id: spinner
    required property color ink

    implicitWidth: 24
    implicitHeight: 24

    Repeater {
        model: 8

        Rectangle {
            required property int index
            x: spinner.width / 2 + spinner.width * 0.38 * Math.cos(index * Math.PI / 4) - width / 2
            y: spinner.height / 2 + spinner.height * 0.38 * Math.sin(index * Math.PI / 4) - height / 2
            width: spinner.width / 6
            height: width
            radius: width / 2
            color: spinner.ink
            opacity: 0.2 + 0.8 * index / 7
        }
    }

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        running: spinner.visible
    }
}
