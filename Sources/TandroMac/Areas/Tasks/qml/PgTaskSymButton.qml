import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// An icon-only flat button whose tooltip is also its accessibility label.
PgFlatStyle {
    id: root
    required property string symbol
    required property string tip
    property real symbolSize: 14
    property color ink: TdxRoles.pageInk
    property real box: 32
    radius: 6
    fill: "transparent"
    implicitWidth: box
    implicitHeight: box
    Accessible.name: tip
    ToolTip.visible: hovered && tip.length > 0 && Window.window !== null
    ToolTip.text: tip
    ToolTip.delay: 500
    contentItem: Item {
        ShSymbol {
            anchors.centerIn: parent
            name: root.symbol
            size: root.symbolSize
            color: root.ink
        }
    }
}
