import QtQuick
import QtQuick.Layouts
import Tandro.ShellKit
import Tandro.Pages

// A page's popup menu: rows of optional check mark, optional icon column and title, with
// separators. Choosing a row first asks the caller to close the menu (`dismiss`), then runs the
// entry's action on a later turn of the main loop.
ShRoundFill {
    id: root

    // Plain objects: {id, title, checked, separator, danger, action, glyph, tint}.
    required property var entries
    required property bool icons

    signal dismiss

    readonly property pgMenuSizes m: PgLook.menu

    color: PgLook.menuBackground()
    // A menu lies over the page: an edge and a soft shadow keep it apart from what is under it.
    radius: 8
    edge: PgLook.menuSeparator()
    edgeWidth: 1
    implicitHeight: column.implicitHeight + 2 * m.padding

    // The rows as drawn, made again when the entries or the icons flag change.
    PgMenuRows {
        id: menuRows
        look: PgLook
        entries: root.entries
        icons: root.icons
    }

    Column {
        id: column
        x: root.m.padding
        y: root.m.padding
        width: root.width - 2 * root.m.padding

        Repeater {
            model: menuRows.rows

            delegate: Item {
                id: row

                required property int index
                required property string title
                required property bool separator
                required property bool hasCheck
                required property bool checked
                required property string checkSymbol
                required property color checkColor
                required property bool showIcons
                required property string iconSymbol
                required property real iconOpacity
                required property color iconColor
                required property color titleColor

                width: column.width
                height: row.separator ? root.m.separatorHeight + 2 * root.m.separatorPad : root.m.rowHeight

                ShRoundFill {
                    visible: row.separator
                    y: root.m.separatorPad
                    width: parent.width
                    height: root.m.separatorHeight
                    color: PgLook.menuSeparator()
                }

                PgFlatStyle {
                    visible: !row.separator
                    anchors.fill: parent
                    radius: root.m.radius
                    fill: PgLook.clear()
                    leftPadding: root.m.rowPadH
                    rightPadding: root.m.rowPadH
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: row.title
                    Accessible.selected: row.checked
                    onClicked: {
                        root.dismiss();
                        PgLook.later(root.entries[row.index].action);
                    }

                    contentItem: RowLayout {
                        spacing: root.m.spacing

                        ShSymbol {
                            visible: row.hasCheck
                            name: row.checkSymbol
                            size: root.m.checkSize
                            color: row.checkColor
                        }
                        Item {
                            visible: row.showIcons
                            implicitWidth: root.m.iconCell
                            implicitHeight: root.m.iconCell
                            Accessible.ignored: true
                            ShSymbol {
                                anchors.centerIn: parent
                                name: row.iconSymbol
                                size: root.m.iconSize
                                color: row.iconColor
                                opacity: row.iconOpacity
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.title
                            elide: Text.ElideRight
                            font: PgLook.font(root.m.titleSize, 400)
                            color: row.titleColor
                        }
                    }
                }
            }
        }
    }

    // Under the surface (z), after the rows, which stay the first child.
    ShCardShadow {
        z: -1
        anchors.fill: parent
        anchors.margins: -blur
        radius: 8
        blur: 8
        offsetY: 3
        color: TdxRoles.menuShadow
    }
}
