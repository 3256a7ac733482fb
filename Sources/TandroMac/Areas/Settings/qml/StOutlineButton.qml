import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A wide outlined button of My account's column of web portal links.
T.AbstractButton {
    id: root

    activeFocusOnTab: true
    hoverEnabled: true
    padding: 0
    implicitWidth: 255
    implicitHeight: 38
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: 10
        color: root.hovered ? TdxRoles.stButtonFill : TdxRoles.panelFill
        border.width: 1
        border.color: TdxRoles.stOutlineEdge
        StFocusRing { on: root.activeFocus; ring: 10 }
    }
    contentItem: StText {
        text: root.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        size: 14
        color: TdxRoles.stOutlineInk
    }
}
