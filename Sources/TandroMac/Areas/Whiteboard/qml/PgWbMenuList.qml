import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Pages

// A menu of entries, a model with the roles id, title, symbol, danger, separator, disabled, checkable
// and checked: choosing one closes the popup first and reports the entry on the next turn of the
// main loop.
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
            required property var model
            width: root.width - 8
            height: model.separator ? 9 : 32
            Rectangle {
                visible: entry.model.separator
                y: 4
                width: parent.width
                height: 1
                color: TdxRoles.pageLine
            }
            // A menu item, so that a screen reader hears one and whether it is checked; drawn as
            // the pages' flat buttons are.
            T.MenuItem {
                id: button
                objectName: root.prefix + ":" + entry.model.title.trim()
                visible: !entry.model.separator
                anchors.fill: parent
                enabled: !entry.model.disabled
                hoverEnabled: true
                padding: 0
                opacity: PgLook.flatOpacity(enabled)
                Accessible.name: entry.model.title
                // A checkable entry keeps its mark's place whether or not it is checked.
                readonly property bool marked: entry.model.checkable === true
                checkable: marked
                checked: entry.model.checked === true
                // The entry's owner says which is checked; the click only asks.
                onToggled: checked = Qt.binding(() => entry.model.checked === true)
                background: PgFlatFill {
                    corner: 4
                    color: "transparent"
                    pressed: button.pressed
                    hovered: button.hovered
                }
                ShFocusRing {
                    anchors.fill: parent
                    z: 2
                    visible: button.visualFocus
                    corner: 4
                }
                contentItem: Row {
                    leftPadding: 10
                    spacing: 10
                    Item {
                        visible: !root.plain && (button.marked || entry.model.symbol.length > 0)
                        width: 16
                        height: 32
                        ShSymbol {
                            anchors.centerIn: parent
                            visible: !button.marked
                            name: entry.model.symbol
                            size: 13
                            color: entry.model.danger ? TdxRoles.wbMenuDangerInk : TdxRoles.pageInk
                        }
                        ShSymbol {
                            objectName: button.objectName + ":check"
                            anchors.centerIn: parent
                            visible: button.marked
                            opacity: entry.model.checked ? 1 : 0
                            name: "checkmark"
                            size: 11
                            bold: true
                            color: TdxRoles.pageAccent
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.model.title
                        font: TdxTheme.font(14)
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, button.width - x - 10)
                        color: entry.model.danger && !root.plain ? TdxRoles.wbMenuDangerInk
                                                                     : TdxRoles.pageInk
                    }
                }
                onClicked: {
                    root.dismiss();
                    const id = entry.model.id;
                    Qt.callLater(() => root.chosen(id));
                }
            }
        }
    }
}
