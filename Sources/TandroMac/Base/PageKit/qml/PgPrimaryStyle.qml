import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Pages

// The pages' primary button: semibold white text on the brand colour, darker while pressed.
T.AbstractButton {
    id: root

    required text

    readonly property pgPrimarySizes p: PgLook.primary

    leftPadding: p.padH
    rightPadding: p.padH
    topPadding: 0
    bottomPadding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(p.minHeight, implicitContentHeight)
    containmentMask: background
    Accessible.name: text

    background: ShRoundFill {
        radius: root.p.radius
        color: PgLook.primaryFill(root.pressed)
    }

    contentItem: Text {
        text: root.text
        font: PgLook.font(root.p.textSize, root.p.weight)
        color: PgLook.primaryInk()
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
