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
        color: TdxRoles.wbPill
        edgeWidth: 1
        edge: TdxRoles.wbPopupEdge
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
    }
}
