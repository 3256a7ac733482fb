import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// PgFlatStyle's look on the kit's plain button, for views built with the window (the
// assistant), which load no control templates: the caller's content over its fill, tinted while
// hovered or pressed, dimmed while disabled. A disabled one is not hovered; a reason to show
// then needs a hover of its own around it.
ShButtonArea {
    id: root

    required property real radius
    required property color fill

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: PgLook.flatOpacity(enabled)
    containmentMask: face

    PgFlatFill {
        id: face
        anchors.fill: parent
        z: -1
        corner: root.radius
        color: root.fill
        pressed: root.pressed
        hovered: root.hovered
    }
    ShFocusRing {
        anchors.fill: parent
        z: 2
        visible: root.visualFocus
        corner: root.radius
    }
}
