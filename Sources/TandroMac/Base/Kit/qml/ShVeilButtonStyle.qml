import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit

// The shell's button look: the content as it is, with a translucent veil over it while the
// pointer hovers or presses; dimmed as a whole while disabled. The caller sets contentItem.
T.AbstractButton {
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

    hoverEnabled: true
    padding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : disabledOpacity
    containmentMask: veilShape
    // Return and Enter press a focused button as Space does.
    Keys.onReturnPressed: event => root.enterPressed(event)
    Keys.onEnterPressed: event => root.enterPressed(event)

    function enterPressed(event) {
        if ((event.modifiers & ~Qt.KeypadModifier) !== Qt.NoModifier) {
            event.accepted = false
            return
        }
        if (!event.isAutoRepeat)
            root.clicked()
    }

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
