import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// A menu of entries {id, title, symbol, danger, separator, disabled}: choosing one closes the
// popup first and reports the entry on the next turn of the main loop.
Column {
    id: root
    required property var items
    property string prefix: "wbMenu"
    // A context menu's look: titles only, no symbols and no red for destructive entries.
    property bool plain: false
    signal dismiss
    signal chosen(int id)

    padding: 4
    Repeater {
        model: root.items
        delegate: Item {
            id: entry
            required property var modelData
            width: root.width - 8
            height: modelData.separator ? 9 : 32
            Rectangle {
                visible: entry.modelData.separator
                y: 4
                width: parent.width
                height: 1
                color: PgPal.c(0xDFE3E8)
            }
            AbstractButton {
                id: button
                objectName: root.prefix + ":" + entry.modelData.title.trim()
                visible: !entry.modelData.separator
                anchors.fill: parent
                enabled: !entry.modelData.disabled
                hoverEnabled: true
                opacity: enabled ? 1 : 0.5
                Accessible.role: Accessible.MenuItem
                Accessible.name: entry.modelData.title
                background: Rectangle {
                    radius: 4
                    color: button.hovered ? PgPal.c2(0xF0F1F3, 0x3A3A3A) : "transparent"
                }
                contentItem: Row {
                    leftPadding: 10
                    spacing: 10
                    Item {
                        visible: !root.plain
                        width: 16
                        height: 32
                        ShSymbol {
                            anchors.centerIn: parent
                            visible: entry.modelData.symbol.length > 0
                            name: entry.modelData.symbol
                            size: 13
                            color: entry.modelData.danger ? PgPal.c2(0xC22826, 0xFFAAA3) : PgPal.c2(0x16141F, 0xF5F5F5)
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData.title
                        font: TdxTheme.font(14)
                        color: entry.modelData.danger && !root.plain ? PgPal.c2(0xC22826, 0xFFAAA3)
                                                                     : PgPal.c2(0x16141F, 0xF5F5F5)
                    }
                }
                onClicked: {
                    root.dismiss();
                    const id = entry.modelData.id;
                    Qt.callLater(() => root.chosen(id));
                }
            }
        }
    }
}
