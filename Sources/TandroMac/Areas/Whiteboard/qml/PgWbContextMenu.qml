import QtQuick
import Tandro.Whiteboard

// A board's actions on a secondary click, opened where the pointer is.
PgWbPopup {
    id: root
    required property PgWbPage page
    required property string boardId
    focus: true

    function openAt(x, y) {
        entries.items = page.menuEntries(boardId);
        root.x = x;
        root.y = y;
        open();
    }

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
