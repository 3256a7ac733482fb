import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A flat control of the pages that is ticked on and off: the flat button's look on a check box
// the owner keeps the value of. The caller sets contentItem.
ShOwnedCheck {
    id: root

    required property real radius
    required property color fill

    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: PgLook.flatOpacity(enabled)
    containmentMask: background

    background: PgFlatFill {
        corner: root.radius
        color: root.fill
        pressed: root.pressed
        hovered: root.hovered
    }
}
