import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// The board list: the filter pane beside the right pane with its title, the new-board and
// templates buttons, search, sort, owner and view mode, and the boards as cards or rows (or the
// empty state).
Item {
    id: root
    required property PgWbPage page
    Component.onCompleted: page.appear()

    PgWbFilterPane {
        id: filters
        width: 240
        height: parent.height
        page: root.page
    }
    Rectangle {
        id: divider
        anchors.left: filters.right
        width: 1
        height: parent.height
        color: TdxRoles.pageDivider
    }

    Item {
        id: main
        anchors.left: divider.right
        anchors.leftMargin: 32
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Column {
            id: header
            y: 18
            width: parent.width

            Text {
                objectName: "wbFilterTitle"
                topPadding: 4
                bottomPadding: 18
                width: parent.width - 24
                elide: Text.ElideRight
                text: root.page.filterTitle
                font: TdxTheme.font(24, Font.DemiBold)
                color: TdxRoles.pageInk
            }
            Row {
                spacing: 12
                bottomPadding: 20
                PgWbBigButton {
                    symbol: "display"
                    tint: TdxRoles.pageAccent
                    title: "New whiteboard"
                    onClicked: root.page.create("blank")
                }
                PgWbBigButton {
                    id: templatesButton
                    symbol: "rectangle.on.rectangle"
                    tint: TdxRoles.wbTemplatesMark
                    title: "Templates"
                    onClicked: gallery.open()
                    PgWbPopup {
                        id: gallery
                        objectName: "wbTemplates"
                        gap: 6
                        PgWbTemplateGallery {
                            page: root.page
                            onDismiss: gallery.close()
                        }
                    }
                }
            }
            Item {
                width: 250
                height: 36 + 10
                TextField {
                    id: search
                    objectName: "wbSearch"
                    width: 250
                    height: 36
                    leftPadding: 34
                    rightPadding: 10
                    placeholderText: "Search"
                    placeholderTextColor: TdxRoles.pageQuietInk
                    font: TdxTheme.font(14)
                    color: TdxRoles.pageInk
                    text: root.page.query
                    Accessible.name: "Search whiteboards"
                    ToolTip.visible: hovered && !activeFocus && Window.window !== null
                    ToolTip.text: "Type to filter, press Enter to search all whiteboards"
                    ToolTip.delay: 600
                    background: ShRoundFill {
                        radius: 10
                        color: TdxRoles.wbCard
                        edgeWidth: 1
                        edge: TdxRoles.wbCardEdge
                        // The cursor alone is too thin to find.
                        ShFocusRing {
                            anchors.fill: parent
                            corner: 10
                            visible: search.activeFocus
                        }
                    }
                    onTextEdited: root.page.setQuery(text)
                    onAccepted: root.page.submitQuery(text)
                }
                // Clicks on the glass reach the field below it.
                ShSymbol {
                    x: 12
                    y: (36 - height) / 2
                    name: "magnifyingglass"
                    size: 14
                    color: TdxRoles.pageQuietInk
                }
            }
            Column {
                width: parent.width - 24
                spacing: 10
                bottomPadding: 12
                Item {
                    width: parent.width
                    height: 36
                    PgWbDropdown {
                        objectName: "wbSort"
                        width: 250
                        title: root.page.sortTitle
                        tip: "Sort: " + root.page.sortTitle
                        items: root.page.sortMenu
                        onChosen: id => root.page.chooseSort(id)
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Repeater {
                            model: [{grid: true, symbol: "square.grid.2x2", tip: "Grid view", name: "wbGrid"},
                                    {grid: false, symbol: "list.bullet", tip: "List view", name: "wbRows"}]
                            delegate: PgFlatStyle {
                                id: modeButton
                                required property var modelData
                                readonly property bool active: root.page.grid === modelData.grid
                                objectName: modelData.name
                                width: 34
                                height: 34
                                radius: 6
                                fill: active ? TdxRoles.pageLilacFill : "transparent"
                                Accessible.name: modelData.tip
                                ToolTip.visible: hovered && Window.window !== null
                                ToolTip.text: modelData.tip
                                ToolTip.delay: 600
                                contentItem: Item {
                                    ShSymbol {
                                        anchors.centerIn: parent
                                        name: modeButton.modelData.symbol
                                        size: 18
                                        color: modeButton.active ? TdxRoles.pageAccent : TdxRoles.pageQuietInk
                                    }
                                }
                                onClicked: root.page.setGrid(modelData.grid)
                            }
                        }
                    }
                }
                PgWbDropdown {
                    objectName: "wbOwner"
                    width: 330
                    symbol: "person"
                    title: root.page.ownerTitle
                    active: root.page.owner.length > 0
                    tip: root.page.owner.length > 0 ? "Owner: " + root.page.ownerTitle : "Search owner"
                    items: root.page.ownerMenu
                    onChosen: id => root.page.chooseOwner(id)
                }
            }
        }

        PgKeyCatcher {
            objectName: "wbListKeys"
            slot: "wb.list"
        }

        Flickable {
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.bottom: parent.bottom
            contentHeight: body.implicitHeight + 24
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: body
                width: parent.width
                spacing: 20

                Column {
                    objectName: "wbLoading"
                    visible: !root.page.loaded && root.page.count === 0
                    width: body.width
                    topPadding: 72
                    spacing: 12
                    BusyIndicator {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 36
                        height: 36
                        running: parent.visible
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Loading whiteboards\u2026"
                        font: TdxTheme.font(13)
                        color: TdxRoles.pageQuietInk
                    }
                }

                Column {
                    objectName: "wbEmpty"
                    visible: root.page.loaded && root.page.count === 0
                    width: body.width
                    topPadding: 64
                    bottomPadding: 24
                    spacing: 8
                    Item {
                        width: parent.width
                        height: emptySymbol.height + 6
                        ShSymbol {
                            id: emptySymbol
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "display"
                            size: 40
                            color: TdxRoles.pageQuietInk
                        }
                    }
                    Text {
                        objectName: "wbEmptyTitle"
                        width: Math.min(implicitWidth, parent.width)
                        anchors.horizontalCenter: parent.horizontalCenter
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        text: root.page.empty.title
                        font: TdxTheme.font(18, Font.DemiBold)
                        color: TdxRoles.pageInk
                    }
                    Text {
                        objectName: "wbEmptyBody"
                        width: Math.min(implicitWidth, 420, parent.width)
                        anchors.horizontalCenter: parent.horizontalCenter
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        text: root.page.empty.body
                        font: TdxTheme.font(13)
                        color: TdxRoles.pageQuietInk
                    }
                    Item {
                        visible: root.page.empty.button
                        width: parent.width
                        height: newBlank.height + 10
                        PgFlatStyle {
                            id: newBlank
                            objectName: "wbNewBlank"
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 10
                            height: 36
                            radius: 8
                            fill: TdxTheme.brand
                            leftPadding: 18
                            rightPadding: 18
                            Accessible.name: "New whiteboard"
                            contentItem: Text {
                                text: "New whiteboard"
                                verticalAlignment: Text.AlignVCenter
                                font: TdxTheme.font(14, Font.DemiBold)
                                color: TdxTheme.brandInk
                            }
                            onClicked: root.page.create("blank")
                        }
                    }
                }

                Flow {
                    id: grid
                    objectName: "wbCards"
                    readonly property int columns: root.page.gridColumns(width)
                    visible: root.page.grid
                    width: body.width
                    spacing: 20
                    Repeater {
                        id: results
                        model: root.page.grid ? root.page.boards : null
                        delegate: PgWbCard {
                            page: root.page
                            space: body
                            width: Math.floor((grid.width - (grid.columns - 1) * grid.spacing) / grid.columns)
                        }
                    }
                }

                Column {
                    objectName: "wbRowList"
                    visible: !root.page.grid && root.page.count > 0
                    width: body.width
                    // The column titles over the rows' own columns.
                    Item {
                        objectName: "wbRowHeader"
                        width: parent.width
                        height: 36
                        Repeater {
                            model: [{title: "Name", x: 72, width: body.width - 72 - 190 - 250 - 110},
                                    {title: "Owner", x: body.width - 190 - 250 - 110, width: 190},
                                    {title: "Modified", x: body.width - 250 - 110, width: 250}]
                            delegate: Text {
                                required property var modelData
                                x: modelData.x
                                width: modelData.width
                                anchors.verticalCenter: parent.verticalCenter
                                elide: Text.ElideRight
                                text: modelData.title
                                font: TdxTheme.font(13, Font.Medium)
                                color: TdxRoles.pageQuietInk
                            }
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: TdxRoles.pageDivider
                    }
                    Repeater {
                        id: rows
                        model: root.page.grid ? null : root.page.boards
                        delegate: Column {
                            id: row
                            required property string boardId
                            required property string title
                            required property string ownerName
                            required property string modifiedLine
                            required property string stamp
                            required property string thumb
                            required property bool trashed
                            required property bool starred
                            width: body.width
                            PgWbRow {
                                page: root.page
                                space: body
                                width: body.width
                                boardId: row.boardId
                                title: row.title
                                ownerName: row.ownerName
                                modifiedLine: row.modifiedLine
                                stamp: row.stamp
                                thumb: row.thumb
                                trashed: row.trashed
                                starred: row.starred
                            }
                            Rectangle {
                                width: parent.width
                                height: 1
                                color: TdxRoles.pageDivider
                            }
                        }
                    }
                }
            }
        }
    }

    // Holds no pointer handler, so clicks under it reach the list.
    Rectangle {
        objectName: "wbListToast"
        visible: root.page.listToast.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height - 28
        width: listToastRow.implicitWidth + 32
        height: listToastRow.implicitHeight + 19
        radius: 8
        color: TdxRoles.wbListToastFill
        Row {
            id: listToastRow
            x: 16
            y: 9
            spacing: 8
            ShSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark"
                size: 13
                color: TdxRoles.wbListToastInk
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.page.listToast
                font: TdxTheme.font(13, Font.Medium)
                color: TdxRoles.wbListToastInk
            }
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
            onAccepted: root.page.confirmRename()
        }
        Text {
            text: root.page.renameError
            font: TdxTheme.font(12)
            color: TdxRoles.pageErrorInk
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
            color: TdxRoles.pageInk
        }
    }
}
