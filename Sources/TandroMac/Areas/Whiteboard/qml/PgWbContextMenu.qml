import QtQuick
import Tandro.Whiteboard

// A board's actions on a secondary click, opened where the pointer is.
PgWbPopup {
    id: root
    required property PgWbPage page
    required property string boardId

    // Opens where the pointer is, turned up or left where the window has no room below or after.
    onAboutToShow: entries.items = page.menuEntries(boardId)

    PgWbMenuList {
        id: entries
        width: 220
        prefix: "wbContext"
        plain: true
        items: []
        onDismiss: root.close()
        onChosen: id => root.page.choose(root.boardId, id)
    }
}
