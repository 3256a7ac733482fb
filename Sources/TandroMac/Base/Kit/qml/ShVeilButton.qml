import QtQuick
import Tandro.ShellKit

// ShVeilButtonStyle's look and keys on plain items: the content as it is, a translucent veil
// over it while the pointer hovers or presses, dimmed as a whole while disabled. The sign-in
// window's first frame uses it, so that frame loads no control templates.
ShButtonArea {
    id: root

    required property real radius
    required property color veil
    // null: the veil is the same while pressed
    required property var pressedVeil
    required property real hover
    required property real press
    required property real disabledOpacity
    // The focus ring's colour, for a button on a surface that keeps one look in both modes.
    property color ring: TdxRoles.focusRing

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : disabledOpacity
    containmentMask: veilShape

    ShRoundFill {
        id: veilShape
        anchors.fill: parent
        z: 1
        radius: root.radius
        color: ShVeil.color(root.pressed, root.veil, root.pressedVeil)
        opacity: ShVeil.opacity(root.enabled, root.pressed, root.hovered, root.hover, root.press)
    }
    // The keyboard focus, drawn just outside the button.
    ShFocusRing {
        anchors.fill: parent
        z: 2
        visible: root.visualFocus
        corner: root.radius
        edge: root.ring
    }
}
