import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The outlined secondary button in the page palette, with an optional icon before its text.
PgFlatStyle {
    id: root
    property string symbol: ""

    radius: 8
    fill: TdxRoles.panelFill
    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5
    implicitHeight: Math.max(28, implicitContentHeight + topPadding + bottomPadding)
    Accessible.name: text
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            ShSymbol { visible: root.symbol.length > 0; anchors.verticalCenter: parent.verticalCenter; name: root.symbol; size: 13; color: TdxRoles.pageInk }
            PgText { anchors.verticalCenter: parent.verticalCenter; text: root.text; size: 13; weight: 400; color: TdxRoles.pageInk }
        }
    }
    ShRoundFill {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        edge: TdxRoles.pageLine
        edgeWidth: 1
    }
}
