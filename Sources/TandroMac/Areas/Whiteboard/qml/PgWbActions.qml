import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// A board's buttons on its card or row: unstar, copy link, and More with the board's actions.
Row {
    id: root
    required property PgWbPage page
    required property string boardId
    required property string title
    required property bool starred
    required property bool trashed
    spacing: 2

    PgWbChromeButton {
        visible: root.starred && !root.trashed
        symbol: "star.fill"
        tip: "Unstar"
        glyph: 16
        side: 32
        onClicked: root.page.act(root.boardId, "unstar")
    }
    PgWbChromeButton {
        visible: !root.trashed
        symbol: "link"
        tip: "Copy link"
        glyph: 16
        side: 32
        onClicked: root.page.copyLink(root.boardId)
    }
    PgWbChromeButton {
        id: more
        objectName: "wbMore:" + root.title
        symbol: "ellipsis"
        tip: "More"
        glyph: 16
        side: 32
        onClicked: menu.open()
        PgWbPopup {
            id: menu
            y: more.height
            // The entries as they stand when the menu opens.
            onAboutToShow: entries.items = root.page.menuEntries(root.boardId)
            PgWbMenuList {
                id: entries
                width: 220
                prefix: "wbCardMenu"
                items: []
                onDismiss: menu.close()
                onChosen: id => root.page.choose(root.boardId, id)
            }
        }
    }
}
