import QtQuick
import Tandro.Pages

// A rounded group of the editor's chrome, white with a soft edge.
Rectangle {
    default property alias content: row.data
    property alias spacing: row.spacing
    implicitWidth: row.implicitWidth + 12
    implicitHeight: Math.max(row.implicitHeight, 38) + 8
    radius: 12
    color: PgPal.c2(0xFFFFFF, 0x2B2B2B)
    border.color: PgPal.c2(0xE6E7EB, 0x3D3D3D)
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
    }
}
