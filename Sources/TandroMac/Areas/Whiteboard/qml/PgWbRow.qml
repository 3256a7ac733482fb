import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// A board as a row of the list view: thumbnail, title with its star, owner, modified line and
// the board's buttons, in the columns of the list's titles (72, the rest, 190, 250 and 110).
Item {
    id: root
    required property PgWbPage page
    // The scrolled content the row's keyboard focus keeps in view.
    required property Item space
    required property string boardId
    required property string title
    required property string ownerName
    required property string modifiedLine
    required property string stamp
    required property string thumb
    required property bool trashed
    required property bool starred
    objectName: "wbRow:" + title
    height: 60
    TapHandler { onTapped: root.page.activate(root.boardId) }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: point => rowContext.openAt(point.position.x, point.position.y)
    }
    PgWbContextMenu {
        id: rowContext
        page: root.page
        boardId: root.boardId
    }
    ShRoundFill {
        anchors.fill: parent
        radius: 8
        color: PgLook.flatTint(rowPress.pressed, rowHover.hovered)
    }
    HoverHandler { id: rowHover }
    PointHandler { id: rowPress; acceptedButtons: Qt.LeftButton }
    PgWbThumb {
        pool: PgWbThumbs
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        height: 38
        radius: 6
        boardId: root.boardId
        stamp: root.stamp
        thumb: root.thumb
        title: root.title
        letterSize: 18
        dark: PgPal.isDark
        ShRoundFill {
            anchors.fill: parent
            radius: 6
            color: "transparent"
            edgeWidth: 1
            edge: TdxRoles.pageDivider
        }
    }
    Row {
        x: 72
        width: parent.width - 72 - 190 - 250 - 110
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 420, parent.width - (rowStar.visible ? 18 : 0))
            elide: Text.ElideRight
            text: root.title.length > 0 ? root.title : "Untitled whiteboard"
            font: TdxTheme.font(14, Font.DemiBold)
            color: TdxRoles.pageInk
        }
        ShSymbol {
            id: rowStar
            objectName: "wbRowStar:" + root.title
            anchors.verticalCenter: parent.verticalCenter
            visible: root.starred
            name: "star.fill"
            size: 12
            color: TdxTheme.teal
        }
    }
    Row {
        x: parent.width - 190 - 250 - 110
        width: 190
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        PgAvatar {
            anchors.verticalCenter: parent.verticalCenter
            name: root.ownerName.length > 0 ? root.ownerName : "?"
            size: 26
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 140)
            elide: Text.ElideRight
            text: root.ownerName.length > 0 ? root.ownerName : "Unknown"
            font: TdxTheme.font(13)
            color: TdxRoles.pageInk
        }
    }
    Text {
        x: parent.width - 250 - 110
        width: 250
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: root.modifiedLine
        font: TdxTheme.font(12)
        color: TdxRoles.pageQuietInk
        ToolTip.visible: modifiedHover.hovered && Window.window !== null
        ToolTip.text: root.modifiedLine
        ToolTip.delay: 600
        HoverHandler { id: modifiedHover }
    }
    PgWbActions {
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        page: root.page
        boardId: root.boardId
        title: root.title
        starred: root.starred
        trashed: root.trashed
    }
    PgKeyRow {
        keys: PgFocus.keys("wb.list")
        rowId: root.boardId
        ringRadius: 4
        space: root.space
        action: () => root.page.activate(root.boardId)
    }
}
