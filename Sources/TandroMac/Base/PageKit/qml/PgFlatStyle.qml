import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Pages

// The pages' flat button: the caller's content over its fill, tinted while hovered or pressed,
// dimmed while disabled. The caller sets contentItem.
T.AbstractButton {
    id: root

    required property real radius
    required property color fill

    hoverEnabled: true
    padding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: PgLook.flatOpacity(enabled)
    containmentMask: background

    ShFocusRing {
        anchors.fill: parent
        z: 2
        visible: root.visualFocus
        corner: root.radius
    }

    background: PgFlatFill {
        corner: root.radius
        color: root.fill
        pressed: root.pressed
        hovered: root.hovered
    }
}
