import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A large outlined button of the board list: its symbol in the tint, then its title in full.
PgFlatStyle {
    id: root
    required property string symbol
    required property color tint
    required property string title

    objectName: "wbBig:" + title
    radius: 12
    fill: TdxRoles.wbCard
    implicitWidth: Math.max(184, label.implicitWidth)
    implicitHeight: 52
    Accessible.name: title

    contentItem: Row {
        id: label
        leftPadding: 18
        rightPadding: 22
        spacing: 14
        ShSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol
            size: 20
            color: root.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            font: TdxTheme.font(15, Font.Medium)
            color: TdxRoles.pageInk
        }
    }
    ShRoundFill {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        edgeWidth: 1
        edge: TdxRoles.wbCardEdge
    }
}
