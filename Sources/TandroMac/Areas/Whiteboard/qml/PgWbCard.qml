import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// One board in the grid: its picture, title, the owner's avatar, name and modified line, and
// its actions row; a board in the trash says so.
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
    required property string thumb
    // the results container the keyboard model measures the cards in
    required property Item space

    objectName: "wbCard:" + title
    implicitHeight: content.implicitHeight + 10
    radius: 12
    color: TdxRoles.wbCard
    border.width: 1
    border.color: hover.hovered ? TdxRoles.wbCardHoverEdge : TdxRoles.wbCardEdge
    Accessible.role: Accessible.Button
    Accessible.name: title.length > 0 ? title : "Untitled whiteboard"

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
    // The flat style's hover and press tint over the whole card.
    ShRoundFill {
        anchors.fill: parent
        radius: 12
        color: PgLook.flatTint(press.pressed, hover.hovered)
    }
    PointHandler { id: press; acceptedButtons: Qt.LeftButton }

    Column {
        id: content
        x: 10
        y: 10
        width: card.width - 20
        bottomPadding: 10

        PgWbThumb {
            id: picture
            objectName: "wbThumb:" + card.title
            pool: PgWbThumbs
            width: parent.width
            height: 150
            boardId: card.boardId
            stamp: card.stamp
            thumb: card.thumb
            title: card.title
            letterSize: 44
            dark: PgPal.isDark
            radius: 8
        }
        Item { width: 1; height: 10 }
        Rectangle {
            width: parent.width
            height: 1
            color: TdxRoles.pageDivider
        }
        Item { width: 1; height: 12 }
        Text {
            width: parent.width
            elide: Text.ElideRight
            text: card.title.length > 0 ? card.title : "Untitled whiteboard"
            font: TdxTheme.font(16, Font.Bold)
            color: TdxRoles.pageInk
            ToolTip.visible: titleHover.hovered && card.title.length > 0
            ToolTip.text: card.title
            HoverHandler { id: titleHover }
        }
        Item { width: 1; height: 10 }
        Row {
            width: parent.width
            spacing: 10
            PgAvatar {
                anchors.verticalCenter: parent.verticalCenter
                name: card.ownerName.length > 0 ? card.ownerName : "?"
                size: 36
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 46
                spacing: 1
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    text: card.ownerName.length > 0 ? card.ownerName : "Unknown"
                    font: TdxTheme.font(14, Font.Medium)
                    color: TdxRoles.pageInk
                }
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    text: card.modifiedLine
                    font: TdxTheme.font(12)
                    color: TdxRoles.pageQuietInk
                    // A narrow card cuts the line: the whole of it is a hover away, as in the list.
                    ToolTip.visible: modifiedHover.hovered && truncated
                    ToolTip.text: card.modifiedLine
                    HoverHandler { id: modifiedHover }
                }
            }
        }
        Item { width: 1; height: 38 }
    }
    Text {
        objectName: "wbInTrash:" + card.title
        visible: card.trashed
        x: 12
        y: card.height - 18 - height
        text: "In trash"
        font: TdxTheme.font(12)
        color: TdxRoles.pageQuietInk
    }
    PgWbActions {
        id: actions
        x: card.width - 10 - width
        y: card.height - 10 - height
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
