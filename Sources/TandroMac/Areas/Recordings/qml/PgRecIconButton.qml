import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// A quick button: one symbol in a 28-point square; its label is its tooltip and its name.
PgFlatStyle {
    id: root

    required property string symbol
    required property color tint
    required property string label
    property real size: 14

    radius: 6
    fill: "transparent"
    implicitWidth: 28
    implicitHeight: 28
    Accessible.name: label
    ToolTip.text: label
    ToolTip.visible: hovered
    contentItem: Item {
        ShSymbol { anchors.centerIn: parent; name: root.symbol; size: root.size; color: root.tint }
    }
}
