import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// The board list: the filter column, the header with search, sort, owner and view mode, the
// templates row, and the boards as cards or rows (or the empty state).
Item {
    id: root
    required property PgWbPage page
    Component.onCompleted: page.appear()

    Column {
        id: filters
        x: 16
        y: 20
        width: 200
        spacing: 2
        Repeater {
            model: root.page.filters
            delegate: AbstractButton {
                id: filterRow
                required property var modelData
                objectName: "wbFilter:" + modelData.title
                width: filters.width
                height: 34
                hoverEnabled: true
                Accessible.name: modelData.title
                background: Rectangle {
                    radius: 8
                    color: root.page.filter === filterRow.modelData.index ? PgPal.c2(0xEDE9FE, 0x241E66)
                         : filterRow.hovered ? PgPal.c2(0xF0F1F3, 0x3A3A3A) : "transparent"
                }
                contentItem: Row {
                    leftPadding: 10
                    spacing: 10
                    ShSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: filterRow.modelData.symbol
                        size: 15
                        color: PgPal.c2(0x16141F, 0xF5F5F5)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: filterRow.modelData.title
                        font: TdxTheme.font(13)
                        color: PgPal.c2(0x16141F, 0xF5F5F5)
                    }
                }
                onClicked: root.page.setFilter(modelData.index)
            }
        }
    }

    Item {
        id: main
        anchors.left: filters.right
        anchors.leftMargin: 24
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Row {
            id: header
            y: 16
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.page.filterTitle
                font: TdxTheme.font(22, Font.DemiBold)
                color: PgPal.c2(0x16141F, 0xF5F5F5)
            }
            TextField {
                objectName: "wbSearch"
                width: 260
                placeholderText: "Search whiteboards"
                text: root.page.query
                onTextEdited: root.page.setQuery(text)
                onAccepted: root.page.submitQuery(text)
            }
            ComboBox {
                objectName: "wbSort"
                width: 190
                model: root.page.sorts
                textRole: "title"
                currentIndex: root.page.sort
                onActivated: index => root.page.setSort(index)
            }
            ComboBox {
                objectName: "wbOwner"
                width: 170
                model: root.page.owners
                textRole: "name"
                onActivated: index => root.page.setOwner(root.page.owners[index].key)
            }
            PgWbChromeButton {
                objectName: "wbGrid"
                symbol: "square.grid.2x2"
                tip: "Grid view"
                onClicked: root.page.setGrid(true)
            }
            PgWbChromeButton {
                objectName: "wbRows"
                symbol: "list.bullet"
                tip: "List view"
                onClicked: root.page.setGrid(false)
            }
        }

        PgKeyCatcher {
            objectName: "wbListKeys"
            slot: "wb.list"
        }

        Flickable {
            anchors.top: header.bottom
            anchors.topMargin: 16
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentHeight: body.implicitHeight + 24
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: body
                width: parent.width
                spacing: 20

                Column {
                    visible: root.page.filter !== 5
                    spacing: 10
                    Text {
                        text: "Templates"
                        font: TdxTheme.font(16, Font.DemiBold)
                        color: PgPal.c2(0x16141F, 0xF5F5F5)
                    }
                    Flow {
                        width: body.width
                        spacing: 12
                        Repeater {
                            model: root.page.templates
                            delegate: AbstractButton {
                                id: tile
                                required property var modelData
                                objectName: "wbTemplate:" + modelData.key
                                width: 150
                                height: 120
                                hoverEnabled: true
                                Accessible.name: "New whiteboard from \u201C" + modelData.name + "\u201D"
                                ToolTip.visible: hovered
                                ToolTip.text: Accessible.name
                                background: Rectangle {
                                    radius: 10
                                    color: tile.hovered ? PgPal.c2(0xF0F1F3, 0x3A3A3A) : "transparent"
                                }
                                contentItem: Column {
                                    spacing: 6
                                    PgWbThumb {
                                        width: 150
                                        height: 94
                                        templateKey: tile.modelData.key
                                        title: tile.modelData.name
                                        letterSize: 24
                                        dark: PgPal.isDark
                                    }
                                    Text {
                                        width: 150
                                        horizontalAlignment: Text.AlignHCenter
                                        text: tile.modelData.name
                                        font: TdxTheme.font(12.5)
                                        color: PgPal.c2(0x16141F, 0xF5F5F5)
                                    }
                                }
                                onClicked: root.page.create(modelData.key)
                            }
                        }
                    }
                }

                Column {
                    objectName: "wbLoading"
                    visible: !root.page.loaded && root.page.count === 0
                    width: body.width
                    topPadding: 72
                    spacing: 12
                    BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Loading whiteboards\u2026"
                        font: TdxTheme.font(13)
                        color: PgPal.c2(0x6E7681, 0xD0D0D0)
                    }
                }

                Column {
                    objectName: "wbEmpty"
                    visible: root.page.loaded && root.page.count === 0
                    width: body.width
                    topPadding: 40
                    spacing: 6
                    ShSymbol { anchors.horizontalCenter: parent.horizontalCenter; name: "square.grid.2x2"; size: 40; color: PgPal.c2(0x6E7681, 0xD0D0D0) }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.page.empty.title
                        font: TdxTheme.font(17, Font.DemiBold)
                        color: PgPal.c2(0x16141F, 0xF5F5F5)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.page.empty.body
                        font: TdxTheme.font(13)
                        color: PgPal.c2(0x6E7681, 0xD0D0D0)
                    }
                    Button {
                        objectName: "wbNewBlank"
                        visible: root.page.empty.button
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "New whiteboard"
                        onClicked: root.page.create("blank")
                    }
                }

                Flow {
                    visible: root.page.grid
                    width: body.width
                    spacing: 16
                    Repeater {
                        id: results
                        model: root.page.grid ? root.page.boards : null
                        delegate: PgWbCard { page: root.page; space: body }
                    }
                }

                Column {
                    visible: !root.page.grid
                    width: body.width
                    Repeater {
                        id: rows
                        model: root.page.grid ? null : root.page.boards
                        delegate: Item {
                            id: row
                            required property string boardId
                            required property string title
                            required property string ownerName
                            required property string modifiedLine
                            required property string stamp
                            required property bool trashed
                            required property bool starred
                            objectName: "wbRow:" + title
                            width: body.width
                            height: 54
                            TapHandler { onTapped: root.page.activate(row.boardId) }
                            TapHandler {
                                acceptedButtons: Qt.RightButton
                                onTapped: point => rowContext.openAt(point.position.x, point.position.y)
                            }
                            PgWbContextMenu {
                                id: rowContext
                                page: root.page
                                boardId: row.boardId
                            }
                            PgWbThumb {
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                width: 56
                                height: 38
                                boardId: row.boardId
                                stamp: row.stamp
                                title: row.title
                                letterSize: 18
                                dark: PgPal.isDark
                            }
                            Text {
                                x: 72
                                width: parent.width - 72 - 190 - 250 - 110
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                text: row.title
                                font: TdxTheme.font(13.5, Font.Medium)
                                color: PgPal.c2(0x16141F, 0xF5F5F5)
                            }
                            Text {
                                x: parent.width - 190 - 250 - 110
                                width: 190
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                text: row.ownerName
                                font: TdxTheme.font(13)
                                color: PgPal.c2(0x6E7681, 0xD0D0D0)
                            }
                            Text {
                                x: parent.width - 250 - 110
                                width: 250
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                text: row.modifiedLine
                                font: TdxTheme.font(12)
                                color: PgPal.c2(0x6E7681, 0xD0D0D0)
                            }
                            PgWbActions {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                page: root.page
                                boardId: row.boardId
                                title: row.title
                                starred: row.starred
                                trashed: row.trashed
                            }
                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: PgPal.c2(0xE6E8EB, 0x3A3A3A) }
                            PgKeyRow {
                                keys: PgFocus.keys("wb.list")
                                rowId: row.boardId
                                ringRadius: 4
                                space: body
                                action: () => root.page.activate(row.boardId)
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "wbPageToast"
        visible: root.page.pageToast.length > 0 || root.page.listToast.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height - 28
        width: toast.implicitWidth + 28
        height: toast.implicitHeight + 17
        radius: 8
        color: root.page.pageToast.length > 0 && !root.page.pageToastOk ? PgPal.c2(0xC22826, 0xFFAAA3) : PgPal.c2(0x16141F, 0xF5F5F5)
        Text {
            id: toast
            anchors.centerIn: parent
            text: root.page.pageToast.length > 0 ? root.page.pageToast : root.page.listToast
            font: TdxTheme.font(13)
            color: PgPal.c2(0xFFFFFF, 0x16141F)
        }
    }

    PgWbDialog {
        objectName: "wbRenameDialog"
        visible: root.page.renameId.length > 0
        title: "Rename whiteboard"
        primary: "Rename"
        close: "Cancel"
        primaryIsDefault: true
        onPrimaryClicked: root.page.confirmRename()
        onCloseClicked: root.page.cancelRename()
        // The field takes the keys once the menu that opened the dialog has let go of them.
        onVisibleChanged: if (visible) Qt.callLater(() => renameField.forceActiveFocus())
        TextField {
            id: renameField
            objectName: "wbRenameField"
            width: 360
            placeholderText: "Whiteboard name"
            font: TdxTheme.font(14)
            text: root.page.renameText
            onTextEdited: root.page.renameText = text
            Keys.onEscapePressed: root.page.cancelRename()
        }
        Text {
            text: root.page.renameError
            font: TdxTheme.font(12)
            color: PgPal.c2(0xC22826, 0xFFAAA3)
        }
    }
    PgWbDialog {
        objectName: "wbDeleteDialog"
        visible: root.page.deleteId.length > 0
        title: "Delete forever?"
        primary: "Delete forever"
        close: "Cancel"
        primaryIsDefault: false
        onPrimaryClicked: root.page.confirmDelete()
        onCloseClicked: root.page.cancelDelete()
        Text {
            width: Math.min(380, parent.width)
            wrapMode: Text.Wrap
            text: root.page.deleteText
            font: TdxTheme.font(14)
            color: PgPal.c2(0x16141F, 0xF5F5F5)
        }
    }
}
