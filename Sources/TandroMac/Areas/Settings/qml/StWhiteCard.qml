import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// A white bordered card for the statistics rows.
Item {
    id: root

    default property alias content: column.data

    width: parent ? parent.width : 400
    implicitHeight: 20 + box.height

    Rectangle {
        id: box
        y: 20
        width: root.width
        height: column.implicitHeight + 12
        radius: 8
        color: TdxRoles.panelFill
        border.width: 1
        border.color: TdxRoles.stTileEdge
        Column {
            id: column
            x: 20
            y: 6
            width: box.width - 40
        }
    }
}
