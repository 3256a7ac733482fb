import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// A card that groups the rows under a section heading.
Item {
    id: root

    property string anchor: ""
    default property alias content: column.data

    objectName: anchor
    width: parent ? parent.width : implicitWidth
    implicitHeight: box.height + 12

    Rectangle {
        id: box
        width: root.width
        height: column.implicitHeight + 32
        radius: 10
        color: TdxRoles.panelFill
        border.color: TdxRoles.panelEdge
        border.width: 1

        Column {
            id: column
            x: 16
            y: 16
            width: box.width - 32
            spacing: 8
        }
    }
}
