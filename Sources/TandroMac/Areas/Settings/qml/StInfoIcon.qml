import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Settings

// A small information mark whose tip explains the row.
Item {
    id: root

    required property string tooltip

    implicitWidth: 16
    implicitHeight: 16
    Accessible.name: "More information: " + tooltip

    ShSymbol {
        anchors.centerIn: parent
        name: "info.circle"
        size: 13
        color: TdxRoles.pageHintInk
    }
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: tooltip
}
