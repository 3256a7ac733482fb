import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A link-styled text button; the whole text takes clicks.
T.AbstractButton {
    id: root

    property color ink: TdxRoles.pageAccent

    activeFocusOnTab: true
    padding: 0
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Accessible.role: Accessible.Link
    Accessible.name: text

    contentItem: StText {
        id: label
        text: root.text
        color: root.ink
        size: 13
        font.underline: root.hovered
        StFocusRing { on: root.activeFocus }
    }
}
