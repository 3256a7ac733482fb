import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A button drawn as its title in a thin rounded outline: the device test sheet's, My account's Sign out.
T.AbstractButton {
    id: root

    property color ink: TdxRoles.pageInk
    property real sidePadding: 14

    activeFocusOnTab: true
    padding: 0
    implicitWidth: label.implicitWidth + 2 * sidePadding
    implicitHeight: Math.max(32, label.implicitHeight + 8)
    opacity: enabled ? 1 : 0.45
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: TdxRoles.stOutlineEdge
        StFocusRing { on: root.activeFocus; ring: 8 }
    }
    contentItem: StText {
        id: label
        text: root.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        size: 14
        color: root.ink
    }
}
