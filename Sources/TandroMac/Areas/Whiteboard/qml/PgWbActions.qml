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
        objectName: "wbUnstar:" + root.title
        symbol: "star.fill"
        tip: "Unstar"
        ink: TdxTheme.teal
        glyph: 16
        side: 32
        radius: 6
        onClicked: root.page.act(root.boardId, "unstar")
    }
    PgWbChromeButton {
        objectName: "wbLink:" + root.title
        visible: !root.trashed
        symbol: "link"
        tip: "Copy link"
        glyph: 16
        side: 32
        radius: 6
        onClicked: root.page.copyLink(root.boardId)
    }
    PgWbChromeButton {
        id: more
        objectName: "wbMore:" + root.title
        symbol: "ellipsis"
        tip: "More"
        glyph: 16
        side: 32
        radius: 6
        onClicked: root.page.menuFor = root.boardId
        PgWbPopup {
            id: menu
            objectName: "wbMenu:" + root.title
            // Hangs below More, its right edge on More's: the card's bottom edge or the window's
            // turns it upward.
            align: ShPopupFit.End
            // Open exactly while the page names this board: the More button, or activating a
            // board in the trash.
            readonly property bool wanted: root.page.menuFor === root.boardId
            onWantedChanged: wanted ? open() : close()
            Component.onCompleted: if (wanted) open()
            onClosed: if (wanted) root.page.menuFor = ""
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
