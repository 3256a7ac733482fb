import QtQuick
import Tandro.ShellKit

// The month grid framed for a popover.
Rectangle {
    id: root

    required property date selected
    signal pick(date day)

    implicitWidth: grid.width + 24
    implicitHeight: grid.implicitHeight + 16
    color: TdxTheme.raised

    ShMonthGrid {
        id: grid
        x: 12
        y: 6
        selected: root.selected
        onPick: (day) => root.pick(day)
    }
}
