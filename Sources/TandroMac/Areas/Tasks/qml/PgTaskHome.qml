import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The Home view: today's date with a refresh, a greeting, the four counts and the overdue,
// today and upcoming sections; with no open task, an empty state with a drawing.
Flickable {
    id: root
    required property var store
    required property var page
    readonly property bool narrow: width - 80 < 640
    readonly property real inner: Math.min(width - 80, 1180)
    readonly property color ink: TdxRoles.pageInk
    readonly property color muted: TdxRoles.taskMutedInk
    readonly property color link: TdxRoles.pageAccent
    readonly property color danger: TdxRoles.formErrorInk
    readonly property color cardFill: TdxRoles.taskCardFill
    readonly property color cardEdge: TdxRoles.taskCardEdge
    readonly property int mineCount: page.counts.mine
    readonly property bool anySection: page.sectionTotal > 0

    contentHeight: body.height + 68
    clip: true
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    function showMine() { root.store.view = 1; root.store.sort = 0 }

    component Box: Rectangle {
        radius: 12
        color: root.cardFill
        border.width: 1
        border.color: root.cardEdge
    }

    component Card: PgFlatStyle {
        id: card
        required property string key
        required property string label
        required property int kind
        required property int view
        required property bool byDue
        objectName: "taskCount:" + key
        radius: 12
        fill: root.cardFill
        implicitHeight: face.implicitHeight
        Accessible.name: label
        onClicked: { root.store.view = view; if (byDue) root.store.sort = 0 }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: PgLook.clear()
            border.width: 1
            border.color: card.hovered ? TdxRoles.taskCardHoverEdge : root.cardEdge
        }
        contentItem: Column {
            id: face
            spacing: 14
            topPadding: 16
            leftPadding: 22
            rightPadding: 22
            bottomPadding: 18
            Text { objectName: "taskCountNumber:" + card.key; text: String(root.page.counts[card.key]); font: PgLook.font(28, 600); color: root.ink }
            Row {
                spacing: 8
                Item {
                    width: 16
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    ShSymbol {
                        visible: card.kind < 2
                        anchors.centerIn: parent
                        name: card.kind === 0 ? "checklist" : "calendar"
                        size: 16
                        color: card.kind === 0 ? root.link : TdxRoles.taskNoteMark
                    }
                    Rectangle {
                        visible: card.kind >= 2
                        anchors.fill: parent
                        radius: 8
                        color: card.kind === 2 ? root.danger : TdxRoles.taskVioletInk
                        ShSymbol {
                            anchors.centerIn: parent
                            name: card.kind === 2 ? "clock" : "checkmark"
                            size: 9.6
                            color: TdxTheme.brandInk
                        }
                    }
                }
                Text { text: card.label; font: PgLook.font(15, 400); color: root.muted }
            }
        }
    }

    Column {
        id: body
        x: (root.width - root.inner) / 2
        y: 28
        width: root.inner
        Item {
            width: parent.width
            height: 36
            Text {
                objectName: "taskDateLine"
                anchors.verticalCenter: parent.verticalCenter
                text: root.page.dateLine
                font: PgLook.font(20, 400)
                color: root.muted
            }
            PgFlatStyle {
                objectName: "taskRefresh"
                anchors.right: parent.right
                width: 36
                height: 36
                radius: 18
                fill: PgLook.clear()
                enabled: !root.store.refreshing
                Accessible.name: qsTr("Refresh")
                ToolTip.visible: hovered && Window.window !== null
                ToolTip.text: qsTr("Refresh")
                ToolTip.delay: 500
                onClicked: root.store.refresh()
                contentItem: Item {
                    ShSymbol { visible: !root.store.refreshing; anchors.centerIn: parent; name: "arrow.clockwise"; size: 16; color: root.ink }
                    BusyIndicator { visible: root.store.refreshing; running: visible; anchors.centerIn: parent; width: 20; height: 20 }
                }
            }
        }
        Text {
            objectName: "taskGreeting"
            topPadding: 14
            bottomPadding: 20
            text: root.page.greeting
            font: PgLook.font(24, 600)
            color: root.ink
        }
        Grid {
            columns: root.narrow ? 1 : 2
            spacing: 16
            width: parent.width
            Repeater {
                model: [
                    {key: "open", label: qsTr("Open tasks"), view: 1, byDue: false},
                    {key: "dueThisWeek", label: qsTr("Due this week"), view: 1, byDue: true},
                    {key: "overdue", label: qsTr("Overdue"), view: 1, byDue: true},
                    {key: "completedThisWeek", label: qsTr("Completed tasks"), view: 5, byDue: false}
                ]
                Card {
                    required property var modelData
                    required property int index
                    width: root.narrow ? body.width : (body.width - 16) / 2
                    key: modelData.key
                    label: modelData.label
                    kind: index
                    view: modelData.view
                    byDue: modelData.byDue
                }
            }
        }
        Item { width: 1; height: 16 }
        Repeater {
            model: root.mineCount > 0 ? root.page.sections : null
            Column {
                id: section
                required property string title
                required property int count
                required property QtObject tasks
                required property int index
                width: body.width
                visible: count > 0
                Item {
                    width: parent.width
                    height: 18 + 26 + 10
                    Text {
                        objectName: "taskSectionHead:" + section.title
                        y: 18
                        text: section.title + " (" + section.count + ")"
                        font: PgLook.font(18, 600)
                        color: section.index === 0 ? root.danger : root.ink
                    }
                    PgFlatStyle {
                        visible: section.count >= 6
                        anchors.right: parent.right
                        y: 16
                        radius: 6
                        fill: PgLook.clear()
                        leftPadding: 8
                        rightPadding: 8
                        topPadding: 4
                        bottomPadding: 4
                        Accessible.name: qsTr("View all ") + section.title
                        ToolTip.visible: hovered && Window.window !== null
                        ToolTip.text: qsTr("View all ") + section.title
                        onClicked: root.showMine()
                        contentItem: Text { text: qsTr("View all"); font: PgLook.font(14, 600); color: root.link }
                    }
                }
                Box {
                    width: parent.width
                    height: rows.height + 8
                    Column {
                        id: rows
                        x: 4
                        y: 4
                        width: parent.width - 8
                        Repeater {
                            model: section.tasks
                            PgTaskRowView {
                                // Every role of the row, for the row view.
                                required property var model
                                width: rows.width
                                store: root.store
                                page: root.page
                                row: model
                            }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 18; visible: nothingDue.visible }
        Box {
            id: nothingDue
            objectName: "taskNothingDue"
            visible: root.mineCount > 0 && !root.anySection
            width: parent.width
            height: nothing.height + 48
            Column {
                id: nothing
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 6
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("Nothing due in the next 7 days"); font: PgLook.font(16, 600); color: root.ink }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("You have ") + root.mineCount + qsTr(" open task") + (root.mineCount === 1 ? "" : "s") + qsTr(" without an upcoming due date.")
                    font: PgLook.font(14, 400)
                    color: root.muted
                }
                PgFlatStyle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    radius: 6
                    fill: PgLook.clear()
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 4
                    bottomPadding: 4
                    Accessible.name: qsTr("View my tasks")
                    onClicked: root.showMine()
                    contentItem: Text { text: qsTr("View my tasks"); font: PgLook.font(14, 600); color: root.link }
                }
            }
        }
        Item { width: 1; height: 18; visible: root.mineCount === 0 }
        Box {
            objectName: "taskEmptyHome"
            visible: root.mineCount === 0
            width: parent.width
            height: empty.height + 72
            Column {
                id: empty
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 8
                PgTaskIllustration { anchors.horizontalCenter: parent.horizontalCenter }
                Item { width: 1; height: 6 }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("You're all caught up"); font: PgLook.font(18, 600); color: root.ink }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(360, parent.width)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("Tasks you create or that are assigned to you will appear here.")
                    font: PgLook.font(14, 400)
                    color: root.muted
                }
                Item { width: 1; height: 4 }
                PgFlatStyle {
                    objectName: "taskHomeNew"
                    anchors.horizontalCenter: parent.horizontalCenter
                    radius: 18
                    fill: TdxTheme.brand
                    implicitHeight: 36
                    leftPadding: 20
                    rightPadding: 20
                    Accessible.name: qsTr("New task")
                    onClicked: root.store.open("new")
                    contentItem: Text { verticalAlignment: Text.AlignVCenter; text: qsTr("New task"); font: PgLook.font(14, 600); color: TdxTheme.brandInk }
                }
            }
        }
    }
}
