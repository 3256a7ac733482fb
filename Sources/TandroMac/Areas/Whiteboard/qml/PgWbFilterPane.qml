import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// The board list's left pane: the page title with its round new-board button, then the six
// filters, the chosen one in the accent.
ScrollView {
    id: root
    required property PgWbPage page
    ScrollBar.vertical.policy: ScrollBar.AsNeeded
    contentWidth: availableWidth

    Column {
        x: 14
        y: 18
        width: root.availableWidth - 28
        spacing: 2
        bottomPadding: 16

        Item {
            width: parent.width
            height: 36 + 14
            Text {
                x: 6
                y: (36 - height) / 2
                text: "Whiteboards"
                font: TdxTheme.font(20, Font.DemiBold)
                color: TdxRoles.pageInk
            }
            PgFlatStyle {
                objectName: "wbNewRound"
                x: parent.width - width
                width: 36
                height: 36
                radius: 18
                fill: TdxTheme.brand
                Accessible.name: "New whiteboard"
                ToolTip.visible: hovered && Window.window !== null
                ToolTip.text: "New whiteboard"
                ToolTip.delay: 600
                contentItem: Item {
                    ShSymbol {
                        anchors.centerIn: parent
                        name: "plus"
                        size: 15
                        color: TdxTheme.brandInk
                    }
                }
                onClicked: root.page.create("blank")
            }
        }

        Repeater {
            model: root.page.filters
            delegate: PgFlatStyle {
                id: filterRow
                required property int filter
                required property string title
                required property string symbol
                readonly property bool chosen: root.page.filter === filter
                readonly property color ink: chosen ? TdxRoles.pageAccent : TdxRoles.pageInk
                objectName: "wbFilter:" + title
                width: parent.width
                height: 40
                radius: 8
                fill: chosen ? TdxRoles.pageLilacFill : "transparent"
                Accessible.name: title
                contentItem: Row {
                    leftPadding: 12
                    rightPadding: 12
                    spacing: 12
                    Item {
                        width: 20
                        height: 40
                        ShSymbol {
                            anchors.centerIn: parent
                            name: filterRow.symbol
                            size: 16
                            color: filterRow.ink
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: filterRow.width - 12 - 12 - 20 - 12
                        elide: Text.ElideRight
                        text: filterRow.title
                        font: TdxTheme.font(15, filterRow.chosen ? Font.Medium : Font.Normal)
                        color: filterRow.ink
                    }
                }
                onClicked: root.page.setFilter(filter)
            }
        }
    }
}
