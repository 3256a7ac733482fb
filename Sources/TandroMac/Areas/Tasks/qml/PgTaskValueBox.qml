import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// A field's value as a button that opens its menu or panel; dimmed, without its chevron, when
// the user may not change it.
PgFlatStyle {
    id: root
    required property string help
    default property alias content: holder.data

    radius: 6
    fill: PgLook.clear()
    implicitHeight: 32
    leftPadding: 8
    rightPadding: 8
    Accessible.name: help
    ToolTip.visible: hovered && Window.window !== null
    ToolTip.text: help
    ToolTip.delay: 500
    contentItem: Row {
        spacing: 6
        Row {
            id: holder
            anchors.verticalCenter: parent.verticalCenter
        }
        ShSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.enabled
            name: "chevron.down"
            size: 10
            color: TdxRoles.taskMutedInk
        }
    }
}
