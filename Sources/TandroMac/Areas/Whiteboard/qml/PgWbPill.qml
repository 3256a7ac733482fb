import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A rounded group of the editor's chrome, white with a thin outline and a soft shadow below.
Item {
    id: root
    default property alias content: row.data
    property alias spacing: row.spacing
    implicitWidth: row.implicitWidth + 12
    implicitHeight: Math.max(row.implicitHeight + 8, 48)

    // Moved down as a whole rather than by its offset, so its lower rings are not cut off.
    ShCardShadow {
        anchors.fill: parent
        anchors.leftMargin: -blur
        anchors.rightMargin: -blur
        anchors.topMargin: 3 - blur
        anchors.bottomMargin: -3 - blur
        radius: 16
        blur: 8
        offsetY: 0
        color: TdxTheme.shade(0.14)
    }
    ShRoundFill {
        objectName: "wbPillFill"
        anchors.fill: parent
        radius: 16
        color: PgPal.c2(0xFFFFFF, 0x2B2B2B)
        edgeWidth: 1
        edge: PgPal.c2(0xE6E7EB, 0x3D3D3D)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
    }
}
