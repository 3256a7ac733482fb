import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// One task of a list: tick, title, the meeting, checklist, priority and due chips, the
// assignees' avatars and the star.
PgFlatStyle {
    id: root
    required property var store
    required property var row
    required property var page
    // The row's menu, for its "More" button and its right click.
    readonly property var entries: row.trashed ? [
        {id: 0, title: qsTr("Open"), action: () => root.store.open(root.row.id)},
        {id: 1, title: qsTr("Restore"), visible: row.owner, action: () => root.store.action(root.row.id, "restore")},
        {id: 2, separator: true, visible: row.owner},
        {id: 3, title: qsTr("Delete forever"), danger: true, visible: row.owner,
         action: () => root.page.deleteAsked(root.row.id, root.shownTitle)}
    ].filter(e => e.visible !== false) : [
        {id: 0, title: qsTr("Open"), action: () => root.store.open(root.row.id)},
        {id: 1, title: row.done ? qsTr("Mark as not done") : qsTr("Mark as done"), visible: row.canCheck,
         action: () => root.store.action(root.row.id, root.row.done ? "undone" : "done")},
        {id: 2, title: row.starred ? qsTr("Unstar") : qsTr("Star"),
         action: () => root.store.action(root.row.id, root.row.starred ? "unstar" : "star")},
        {id: 3, separator: true, visible: row.owner},
        {id: 4, title: qsTr("Move to trash"), danger: true, visible: row.owner,
         action: () => root.store.action(root.row.id, "trash")}
    ].filter(e => e.visible !== false)
    readonly property color muted: TdxRoles.taskMutedInk
    readonly property color accent: TdxTheme.brand
    readonly property var priorityInks: [muted, TdxRoles.pageAccent, TdxRoles.taskPriorityInk,
                                         TdxRoles.formErrorInk]
    readonly property var dueInks: [muted, priorityInks[3], priorityInks[1], TdxRoles.taskDoneInk]
    readonly property string shownTitle: row.title.length > 0 ? row.title : qsTr("Untitled task")

    radius: 8
    fill: hovered ? TdxRoles.taskRowHover : PgLook.clear()
    implicitHeight: 48
    Accessible.name: shownTitle
    objectName: "taskRow:" + row.title
    onClicked: root.store.open(row.id)

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => {
            contextMenu.openAt(point.position.x, point.position.y);
        }
    }
    ShFitPopup {
        id: contextMenu
        objectName: "taskRowContext"
        margins: 8
        padding: 0
        background: null
        PgMenuList {
            implicitWidth: 200
            icons: true
            entries: root.entries
            onDismiss: contextMenu.close()
        }
    }

    component Chip: Row {
        id: chip
        property string symbol: ""
        property string text: ""
        required property color ink
        required property string tip
        spacing: 4
        Accessible.name: tip
        ToolTip.visible: chipHover.hovered && Window.window !== null
        ToolTip.text: tip
        ToolTip.delay: 500
        HoverHandler { id: chipHover }
        ShSymbol { visible: chip.symbol.length > 0; anchors.verticalCenter: parent.verticalCenter; name: chip.symbol; size: 12; color: chip.ink }
        Text { visible: chip.text.length > 0; anchors.verticalCenter: parent.verticalCenter; text: chip.text; font: PgLook.font(12, 500); color: chip.ink }
    }

    contentItem: Row {
        id: line
        Item {
            width: 44
            height: 48
            PgFlatStyle {
                id: tick
                objectName: "taskTick:" + root.row.title
                anchors.centerIn: parent
                width: 32
                height: 32
                radius: 16
                fill: PgLook.clear()
                enabled: root.row.canCheck
                opacity: enabled ? 1 : 0.45
                Accessible.name: ToolTip.text
                ToolTip.visible: hovered && Window.window !== null
                ToolTip.delay: 500
                ToolTip.text: root.row.canCheck ? (root.row.done ? qsTr("Mark as not done") : qsTr("Mark as done"))
                              : root.row.trashed ? qsTr("Restore the task to change it")
                              : qsTr("View only - you are not the owner or an assignee")
                onClicked: root.store.action(root.row.id, root.row.done ? "undone" : "done")
                contentItem: Item {
                    Rectangle {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        radius: 10
                        color: root.row.done ? root.accent
                               : (tick.hovered && root.row.canCheck) ? TdxRoles.pageLilacFill : PgLook.clear()
                        border.width: 1.5
                        border.color: root.row.done ? root.accent : root.priorityInks[root.row.priority]
                    }
                    ShSymbol {
                        visible: root.row.done
                        anchors.centerIn: parent
                        name: "checkmark"
                        size: 11
                        bold: true
                        color: TdxTheme.brandInk
                    }
                }
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 44 - chips.width - avatars.width - buttons.width - 14 - (avatars.visible ? 10 : 0) - 12
            leftPadding: 2
            rightPadding: 12
            text: root.shownTitle
            elide: Text.ElideRight
            font.family: PgLook.font(14, 400).family
            font.pixelSize: 14
            font.strikeout: root.row.done
            color: root.row.done ? TdxRoles.taskDoneInk : TdxRoles.pageInk
        }
        Row {
            id: chips
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            rightPadding: 12
            Chip { objectName: "taskChipMeeting"; visible: root.row.meeting; symbol: "video"; ink: root.muted; tip: root.row.meetingTip }
            Chip { objectName: "taskChipChecks"; visible: root.row.checks.length > 0; symbol: "checklist"; text: root.row.checks; ink: root.muted; tip: root.row.checksTip }
            Chip {
                objectName: "taskChipPriority"
                visible: root.row.priority > 0
                symbol: "flag"
                ink: root.priorityInks[root.row.priority]
                tip: [qsTr("No priority"), qsTr("Low priority"), qsTr("Medium priority"), qsTr("High priority")][root.row.priority]
            }
            Chip {
                objectName: "taskChipDue"
                visible: root.row.due.length > 0
                symbol: "calendar"
                text: root.row.due
                ink: root.dueInks[root.row.dueKind]
                tip: root.row.dueTip
            }
        }
        Row {
            id: avatars
            objectName: "taskAvatars"
            visible: root.row.letters.length > 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: -7
            rightPadding: 10
            Accessible.name: root.row.assignedTip
            ToolTip.visible: avatarHover.hovered && Window.window !== null
            ToolTip.text: root.row.assignedTip
            ToolTip.delay: 500
            HoverHandler { id: avatarHover }
            Repeater {
                model: root.row.letters
                Rectangle {
                    required property string modelData
                    width: 24
                    height: 24
                    radius: 12
                    color: root.accent
                    border.width: 2
                    border.color: TdxRoles.taskFieldFill
                    Text { anchors.centerIn: parent; text: parent.modelData; font: PgLook.font(9, 600); color: TdxTheme.brandInk }
                }
            }
            Rectangle {
                visible: root.row.moreCount > 0
                width: Math.max(24, more.implicitWidth + 8)
                height: 24
                radius: 12
                color: TdxRoles.panelChip
                border.width: 2
                border.color: TdxRoles.taskFieldFill
                Text { id: more; anchors.centerIn: parent; text: "+" + root.row.moreCount; font: PgLook.font(10, 600); color: root.muted }
            }
        }
        Row {
            id: buttons
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            rightPadding: 6
            PgTaskSymButton {
                objectName: "taskStar:" + root.row.title
                visible: !root.row.trashed
                opacity: root.row.starred || root.hovered ? 1 : 0
                box: 30
                symbolSize: 15
                symbol: root.row.starred ? "star.fill" : "star"
                ink: root.row.starred ? TdxTheme.teal : root.muted
                tip: root.row.starred ? qsTr("Unstar") : qsTr("Star")
                onClicked: root.store.action(root.row.id, root.row.starred ? "unstar" : "star")
            }
            PgTaskSymButton {
                objectName: "taskMore:" + root.row.title
                opacity: root.hovered || moreMenu.visible ? 1 : 0
                box: 30
                symbolSize: 15
                symbol: "ellipsis"
                ink: root.muted
                tip: qsTr("More")
                onClicked: moreMenu.visible ? moreMenu.close() : moreMenu.open()
                ShFitPopup {
                    id: moreMenu
                    align: ShPopupFit.End
                    objectName: "taskRowMenu"
                    margins: 8
                    padding: 0
                    background: null
                    PgMenuList {
                        implicitWidth: 200
                        icons: true
                        entries: root.entries
                        onDismiss: moreMenu.close()
                    }
                }
            }
        }
    }
}
