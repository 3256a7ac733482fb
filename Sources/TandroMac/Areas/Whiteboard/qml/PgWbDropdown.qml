import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// A drop-down of the board list: optional symbol, title, chevron, outlined in the accent while
// it filters the list. Its menu opens under it in a popover.
PgFlatStyle {
    id: root
    property string symbol: ""
    required property string title
    required property string tip
    property bool active: false
    // The entries' model of PgWbMenuList
    required property var items
    signal chosen(int id)

    radius: 10
    fill: TdxRoles.wbCard
    implicitHeight: 36
    Accessible.name: tip
    ToolTip.visible: hovered && Window.window !== null
    ToolTip.text: tip
    ToolTip.delay: 600
    onClicked: menu.open()

    contentItem: Item {
        ShSymbol {
            id: lead
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol.length > 0
            name: root.symbol
            size: 14
            color: TdxRoles.pageQuietInk
        }
        Text {
            x: lead.visible ? lead.x + lead.width + 8 : 12
            width: chevron.x - 8 - x
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            elide: Text.ElideRight
            font: TdxTheme.font(14)
            color: root.active ? TdxRoles.pageAccent : TdxRoles.pageInk
        }
        ShSymbol {
            id: chevron
            x: parent.width - 10 - width
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 11
            color: TdxRoles.pageInk
        }
    }
    ShRoundFill {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        edgeWidth: 1
        edge: root.active ? TdxRoles.fieldFocusEdge : TdxRoles.wbCardEdge
    }
    PgWbPopup {
        id: menu
        objectName: root.objectName + "Menu"
        width: root.width
        PgWbMenuList {
            width: root.width
            prefix: root.objectName + "Menu"
            items: root.items
            onDismiss: menu.close()
            onChosen: id => root.chosen(id)
        }
    }
}
