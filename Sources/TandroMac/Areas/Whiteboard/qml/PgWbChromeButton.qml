import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// A square icon button of the editor's chrome, with its tooltip as accessible name.
AbstractButton {
    id: root
    required property string symbol
    required property string tip
    property real glyph: 18
    property real side: 38
    property real radius: 10
    property color ink: TdxRoles.pageInk

    implicitWidth: side
    implicitHeight: side
    hoverEnabled: true
    opacity: enabled ? 1 : 0.4
    Accessible.name: tip
    ToolTip.visible: hovered && tip.length > 0 && Window.window !== null
    ToolTip.text: tip
    ToolTip.delay: 600
    background: Rectangle {
        radius: root.radius
        color: root.down ? TdxRoles.wbButtonPressed : root.hovered ? TdxRoles.wbChromeHover : "transparent"
    }
    contentItem: Item {
        ShSymbol {
            anchors.centerIn: parent
            name: root.symbol
            size: root.glyph
            color: root.ink
        }
    }
}
