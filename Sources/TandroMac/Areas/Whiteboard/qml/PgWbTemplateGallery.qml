import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// The templates gallery: a tile per built-in template, three to a row; choosing one closes the
// gallery first, then creates a board from it.
Column {
    id: root
    required property PgWbPage page
    signal dismiss

    padding: 18
    spacing: 10
    Text {
        text: "Templates"
        font: TdxTheme.font(16, Font.DemiBold)
        color: TdxRoles.pageInk
    }
    Grid {
        columns: 3
        spacing: 10
        Repeater {
            model: root.page.templates
            delegate: PgFlatStyle {
                id: tile
                required property string key
                required property string name
                objectName: "wbTemplate:" + key
                width: 176
                radius: 10
                fill: "transparent"
                Accessible.name: "New whiteboard from \u201C" + name + "\u201D"
                ToolTip.visible: hovered && Window.window !== null
                ToolTip.text: Accessible.name
                ToolTip.delay: 600
                contentItem: Column {
                    leftPadding: 6
                    rightPadding: 6
                    topPadding: 6
                    bottomPadding: 8
                    spacing: 8
                    ShRoundFill {
                        width: 164
                        height: 100
                        radius: 8
                        color: TdxRoles.wbTemplateBack
                        edgeWidth: 1
                        edge: TdxRoles.wbCardEdge
                        PgWbThumb {
                            pool: PgWbThumbs
                            anchors.fill: parent
                            anchors.margins: 4
                            templateKey: tile.key
                            title: tile.name
                            letterSize: 24
                            dark: false
                        }
                    }
                    Text {
                        width: 164
                        elide: Text.ElideRight
                        text: tile.name
                        font: TdxTheme.font(13, Font.Medium)
                        color: TdxRoles.pageInk
                    }
                }
                onClicked: {
                    root.dismiss();
                    const key = tile.key;
                    Qt.callLater(() => root.page.create(key));
                }
            }
        }
    }
}
