import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Join

// The line between groups of a pre-join menu.
Item {
    width: parent ? parent.width : implicitWidth
    implicitWidth: 16
    implicitHeight: 11

    Rectangle {
        x: 8
        y: 5
        width: parent.width - 16
        height: 1
        color: MtJoinLook.menuLine
    }
}
