import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The fill of the pages' flat controls: the control's colour, tinted while hovered or pressed.
ShRoundFill {
    id: root

    required property real corner
    required property bool pressed
    required property bool hovered

    radius: corner

    ShRoundFill {
        anchors.fill: parent
        radius: root.corner
        color: PgLook.flatTint(root.pressed, root.hovered)
    }
}
