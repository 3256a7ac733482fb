import QtQuick
import Tandro.Meeting.Views

// The thin line between groups of a meeting menu's rows.
Item {
    implicitWidth: 16
    implicitHeight: 14
    width: parent ? parent.width : implicitWidth
    height: 14
    Accessible.ignored: true

    Rectangle {
        x: 8
        y: 6.5
        width: parent.width - 16
        height: 1
        color: MtMenuLook.menuSep
    }
}
