import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Activity

// One activity: the kind's icon, title, body, how long ago, and the unread dot. A click opens it.
PgFlatStyle {
    id: row

    required property int index
    required property string itemId
    required property string title
    required property string body
    required property string ago
    required property bool unread
    required property string symbol

    objectName: "activityRow:" + itemId
    radius: 6
    fill: "transparent"
    padding: 10
    onClicked: PgActivityModel.openRow(index)
    Accessible.name: title

    // Return, Space and Enter on the cursor row open it as a click does.
    PgKeyRow {
        keys: PgFocus.keys("activity.list")
        rowId: row.itemId
        ringRadius: 6
        space: row.parent
        action: () => PgActivityModel.openRow(row.index)
    }

    contentItem: Row {
        spacing: 10
        Item {
            width: 32
            height: 32
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: TdxRoles.pageLilacFill
            }
            ShSymbol {
                anchors.centerIn: parent
                name: row.symbol
                size: 15
                color: TdxRoles.pageAccent
            }
        }
        Column {
            width: row.width - 20 - 32 - 8 - 20
            spacing: 2
            Text {
                width: parent.width
                text: row.title
                font: PgLook.font(14, row.unread ? 700 : 400)
                color: TdxRoles.pageInk
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                visible: row.body.length > 0
                width: parent.width
                text: row.body
                font: PgLook.font(13, 400)
                color: TdxRoles.pageHintInk
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                visible: row.ago.length > 0
                text: row.ago
                font: PgLook.font(12, 400)
                color: TdxRoles.pageHintInk
            }
        }
        Item {
            width: 8
            height: 14
            Rectangle {
                y: 6
                width: 8
                height: 8
                radius: 4
                color: row.unread ? TdxTheme.brand : "transparent"
            }
        }
    }
}
