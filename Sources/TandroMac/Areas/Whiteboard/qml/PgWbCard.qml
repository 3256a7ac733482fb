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
    // the results container the keyboard model measures the cards in
    required property Item space

    objectName: "wbCard:" + title
    width: 240
    height: 250
    radius: 10
    color: PgPal.c2(0xFFFFFF, 0x262626)
    border.color: hover.hovered ? PgPal.c2(0xC2B8FF, 0x6D5DD3) : PgPal.c2(0xE6E8EB, 0x3A3A3A)
    Accessible.role: Accessible.Button
    Accessible.name: title

    HoverHandler { id: hover }
    TapHandler { onTapped: card.page.activate(card.boardId) }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: point => context.openAt(point.position.x, point.position.y)
    }
    PgWbContextMenu {
        id: context
        page: card.page
        boardId: card.boardId
    }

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
    PgWbActions {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: thumb.y + thumb.height + 20
        page: card.page
        boardId: card.boardId
        title: card.title
        starred: card.starred
        trashed: card.trashed
    }
    PgKeyRow {
        keys: PgFocus.keys("wb.list")
        rowId: card.boardId
        ringRadius: 8
        space: card.space
        action: () => card.page.activate(card.boardId)
    }
}
