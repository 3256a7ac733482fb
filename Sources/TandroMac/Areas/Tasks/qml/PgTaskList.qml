import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The selected view's tasks under its title, with the sort choice and the quick-add line.
Item {
    id: root
    required property var store
    required property var page
    readonly property color ink: TdxRoles.pageInk
    readonly property color muted: TdxRoles.taskMutedInk

    Column {
        id: head
        x: 32
        y: 20
        width: root.width - 64
        spacing: 12
        Item {
            width: parent.width
            height: 36
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                PgText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.page.viewTitles[Math.max(1, Math.min(6, root.store.view))]
                    size: 22
                    weight: 600
                    color: TdxRoles.pageInk
                }
                Text {
                    objectName: "taskListCount"
                    anchors.verticalCenter: parent.verticalCenter
                    topPadding: 4
                    text: root.page.listState === 3 ? String(root.page.rows.count) : ""
                    font: PgLook.font(14, 400)
                    color: root.muted
                }
            }
            PgFlatStyle {
                id: sortButton
                objectName: "taskSort"
                readonly property string order: root.page.sortNames[Math.max(0, Math.min(3, root.store.sort))]
                anchors.right: parent.right
                radius: 8
                fill: TdxRoles.taskFieldFill
                implicitHeight: 34
                leftPadding: 12
                rightPadding: 10
                Accessible.name: qsTr("Sort by ") + order
                ToolTip.visible: hovered && Window.window !== null
                ToolTip.text: qsTr("Sort by ") + order
                ToolTip.delay: 500
                onClicked: sortMenu.visible ? sortMenu.close() : sortMenu.open()
                contentItem: Row {
                    spacing: 6
                    ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "arrow.up.arrow.down"; size: 13; color: root.muted }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Sort:"); font: PgLook.font(13, 400); color: root.muted }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: sortButton.order; font: PgLook.font(13, 600); color: root.ink }
                    Item {
                        width: 14
                        height: 12
                        anchors.verticalCenter: parent.verticalCenter
                        ShSymbol { x: 4; anchors.verticalCenter: parent.verticalCenter; name: "chevron.down"; size: 10; color: root.ink }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: PgLook.clear()
                    border.color: TdxRoles.taskEdge
                    border.width: 1
                }
                ShFitPopup {
                    id: sortMenu
                    align: ShPopupFit.End
                    margins: 8
                    objectName: "taskSortMenu"
                    padding: 0
                    background: null
                    PgMenuList {
                        implicitWidth: 180
                        icons: false
                        entries: root.page.sortNames.map((title, i) => ({
                            id: i, title: title, checked: root.store.sort === i, action: () => root.store.sort = i
                        }))
                        onDismiss: sortMenu.close()
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 40
            radius: 10
            color: TdxRoles.taskFieldFill
            border.color: TdxRoles.taskEdge
            visible: root.store.view <= 5
            ToolTip.visible: addHover.hovered && Window.window !== null
            ToolTip.text: qsTr("Type a task and press Enter. Dates (tomorrow, Friday, oct 24) and !high / !med / !low are understood.")
            ToolTip.delay: 800
            HoverHandler { id: addHover }
            ShSymbol { x: 13; anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 14; color: TdxRoles.pageAccent }
            TextField {
                objectName: "taskQuickAdd"
                anchors.fill: parent
                anchors.leftMargin: 36
                anchors.rightMargin: 10
                placeholderText: qsTr("+ Add a task")
                text: root.page.draftLine
                color: TdxRoles.pageInk
                placeholderTextColor: TdxRoles.taskPlaceholderInk
                background: null
                onTextEdited: root.page.draftLine = text
                onAccepted: root.page.addDraftLine()
            }
        }
        PgText {
            objectName: "taskAddPreview"
            visible: root.store.view <= 5
            leftPadding: 4
            text: root.page.preview
            size: 12
            weight: 400
            color: TdxRoles.taskHintInk
        }
    }
    // Behind the list: takes the keyboard focus and moves the cursor over the rows.
    PgKeyCatcher {
        id: catcher
        objectName: "taskListKeys"
        slot: "tasks.list"
        anchors.fill: rowsView
    }
    Flickable {
        id: rowsView
        objectName: "taskRows"
        anchors.top: head.bottom
        anchors.topMargin: 8
        x: 24
        width: root.width - 48
        height: root.height - head.height - 28
        clip: true
        contentHeight: content.height + 24
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: content
            width: rowsView.width
            Repeater {
                model: root.page.listState === 3 ? root.page.rows : null
                delegate: Column {
                    id: entry
                    // Every role of the row, for the row view.
                    required property var model
                    width: content.width
                    Row {
                        objectName: "taskSection:" + entry.model.section
                        visible: entry.model.section.length > 0
                        topPadding: entry.model.sectionFirst ? 4 : 18
                        leftPadding: 8
                        bottomPadding: 6
                        spacing: 8
                        Text {
                            text: entry.model.section
                            font: PgLook.font(13, 600)
                            color: [root.ink, TdxRoles.pageAccent, TdxRoles.formErrorInk][entry.model.sectionInk]
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.model.sectionCount
                            font: PgLook.font(12, 400)
                            color: root.muted
                        }
                    }
                    PgTaskRowView {
                        id: taskRow
                        width: entry.width
                        store: root.store
                        page: root.page
                        row: entry.model
                        PgKeyRow {
                            id: keyRow
                            objectName: "taskKeyRow:" + entry.model.title
                            keys: catcher.keys
                            rowId: entry.model.id
                            ringRadius: 6
                            space: content
                            action: () => root.store.open(entry.model.id)
                        }
                        // The row sits inside its entry: the entry's moves move it too.
                        Connections {
                            target: entry
                            function onYChanged() { keyRow.report(); }
                        }
                    }
                    Rectangle {
                        x: 44
                        width: entry.width - 52
                        height: 1
                        color: TdxRoles.pageDivider
                    }
                }
            }
            // The view's empty state, or a failed load with its sentence and "Try again".
            PgTaskEmptyBlock {
                objectName: root.page.listState === 1 ? "taskListFailed" : "taskListEmpty"
                visible: root.page.listState === 1 || root.page.listState === 2
                width: content.width
                sym: root.page.emptyBlock.sym ?? ""
                title: root.page.emptyBlock.title ?? ""
                sub: root.page.emptyBlock.sub ?? ""
            }
            Item {
                visible: root.page.listState === 1
                width: content.width
                height: 34
                PgFlatStyle {
                    objectName: "taskListRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: 34
                    radius: 8
                    fill: TdxTheme.brand
                    leftPadding: 18
                    rightPadding: 18
                    onClicked: root.store.reload()
                    contentItem: Text {
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr("Try again")
                        font: PgLook.font(13, 600)
                        color: TdxTheme.brandInk
                    }
                }
            }
            Column {
                objectName: "taskListLoading"
                visible: root.page.listState === 0
                width: content.width
                topPadding: 64
                spacing: 12
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                    implicitWidth: 28
                    implicitHeight: 28
                }
                PgText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Loading tasks…")
                    size: 13
                    weight: 400
                    color: TdxRoles.taskHintInk
                }
            }
        }
    }
}
