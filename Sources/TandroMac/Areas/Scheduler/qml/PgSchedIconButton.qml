import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// A square icon button whose tooltip is also its accessibility label.
PgFlatStyle {
    id: root
    required property string symbol
    required property string tip
    width: 32; height: 32; radius: 6; fill: "transparent"
    Accessible.name: tip
    ToolTip.visible: hovered
    ToolTip.text: tip
    contentItem: Item { ShSymbol { anchors.centerIn: parent; name: root.symbol; size: 16; color: TdxRoles.pageHintInk } }
}
