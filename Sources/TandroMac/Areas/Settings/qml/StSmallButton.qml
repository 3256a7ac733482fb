import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A small plain push button of the kit.
T.AbstractButton {
    id: root

    activeFocusOnTab: true
    padding: 0
    implicitWidth: Math.max(64, label.implicitWidth + 24)
    implicitHeight: 28
    opacity: enabled ? 1 : 0.45
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: 6
        color: root.down ? TdxRoles.panelEdge : root.hovered ? TdxRoles.stButtonFill : TdxRoles.stHoverFill
        border.width: 1
        border.color: TdxRoles.controlEdge
        StFocusRing { on: root.activeFocus }
    }
    contentItem: StText {
        id: label
        text: root.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        size: 13
    }
}
