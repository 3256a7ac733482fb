import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// One board in the grid: its picture, title, owner and modified line, star and actions.
Rectangle {
    id: card
    required property var page
    required property string boardId
    required property string title
    required property string ownerName
    required property string modifiedLine
    required property bool starred
    required property bool trashed
    required property bool mine
    required property string stamp

    objectName: "wbCard:" + title
    width: 240
    height: 250
    radius: 10
    color: PgPal.c2(0xFFFFFF, 0x262626)
    border.color: hover.hovered ? PgPal.c2(0xC2B8FF, 0x6D5DD3) : PgPal.c2(0xE6E8EB, 0x3A3A3A)
    Accessible.role: Accessible.Button
    Accessible.name: title

    HoverHandler { id: hover }
    TapHandler { onTapped: card.trashed ? null : card.page.openBoard(card.boardId) }

    PgWbThumb {
        id: thumb
        objectName: "wbThumb:" + card.title
        x: 10
        y: 10
        width: card.width - 20
        height: 150
        boardId: card.boardId
        stamp: card.stamp
        title: card.title
        letterSize: 44
        dark: PgPal.isDark
    }
    Rectangle {
        x: 10
        y: thumb.y + thumb.height + 10
        width: card.width - 20
        height: 1
        color: PgPal.c2(0xE6E8EB, 0x3A3A3A)
    }
    Column {
        x: 12
        y: thumb.y + thumb.height + 22
        width: card.width - 24 - actions.width
        spacing: 2
        Text {
            width: parent.width
            elide: Text.ElideRight
            text: card.title
            font: TdxTheme.font(14, Font.DemiBold)
            color: PgPal.c2(0x16141F, 0xF5F5F5)
        }
        Text {
            width: parent.width
            elide: Text.ElideRight
            text: card.trashed ? "In trash" : card.modifiedLine
            font: TdxTheme.font(11.5)
            color: PgPal.c2(0x6E7681, 0xD0D0D0)
        }
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: thumb.y + thumb.height + 20
        PgWbChromeButton {
            objectName: "wbStar:" + card.title
            visible: !card.trashed
            symbol: card.starred ? "star.fill" : "star"
            tip: card.starred ? "Remove from starred" : "Add to starred"
            glyph: 14
            side: 30
            onClicked: card.page.act(card.boardId, card.starred ? "unstar" : "star")
        }
        PgWbChromeButton {
            id: more
            objectName: "wbMore:" + card.title
            symbol: "ellipsis"
            tip: "More actions"
            glyph: 14
            side: 30
            onClicked: menu.open()
            PgWbPopup {
                id: menu
                y: more.height
                PgWbMenuList {
                    width: 200
                    prefix: "wbCardMenu"
                    items: card.trashed
                        ? [{ "id": 3, "title": "Restore", "symbol": "arrow.counterclockwise", "danger": false, "separator": false, "disabled": false },
                           { "id": 4, "title": "Delete forever", "symbol": "trash", "danger": true, "separator": false, "disabled": !card.mine }]
                        : [{ "id": 0, "title": "Open", "symbol": "arrow.up.right.square", "danger": false, "separator": false, "disabled": false },
                           { "id": 1, "title": "Copy link", "symbol": "link", "danger": false, "separator": false, "disabled": false },
                           { "id": 2, "title": "Duplicate", "symbol": "doc.on.doc", "danger": false, "separator": false, "disabled": false },
                           { "id": 5, "title": "Move to trash", "symbol": "trash", "danger": true, "separator": false, "disabled": !card.mine }]
                    onDismiss: menu.close()
                    onChosen: id => {
                        if (id === 0) card.page.openBoard(card.boardId);
                        else if (id === 1) card.page.copyLink(card.boardId);
                        else if (id === 2) card.page.act(card.boardId, "duplicate");
                        else if (id === 3) card.page.act(card.boardId, "restore");
                        else if (id === 4) card.page.act(card.boardId, "delete");
                        else if (id === 5) card.page.act(card.boardId, "trash");
                    }
                }
            }
        }
    }
}
