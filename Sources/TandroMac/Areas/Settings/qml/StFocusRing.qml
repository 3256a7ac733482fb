import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// The ring around the control that has the keyboard focus; it never takes the mouse.
Rectangle {
    required property bool on
    property real ring: 6

    anchors.fill: parent
    anchors.margins: -3
    radius: ring + 3
    color: "transparent"
    border.width: 2
    border.color: TdxRoles.pageAccent
    visible: on
}
