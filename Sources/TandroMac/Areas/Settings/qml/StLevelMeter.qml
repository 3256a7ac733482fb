import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// Nine level cells; the whole bar turns violet from the fourth lit cell.
Rectangle {
    id: root

    required property int lit

    implicitWidth: 9 * 22 + 8 + 2
    implicitHeight: 29 + 2
    radius: 4
    clip: true
    color: TdxRoles.stMeterTrack
    Accessible.role: Accessible.Indicator
    Accessible.name: "Sound level"
    Accessible.description: Math.min(lit, 9) + " of 9"

    Row {
        x: 1
        y: 1
        spacing: 1
        Repeater {
            model: 9
            delegate: Rectangle {
                required property int index
                width: 22
                height: 29
                color: StAudio.cellColor(index, root.lit)
            }
        }
    }
}
