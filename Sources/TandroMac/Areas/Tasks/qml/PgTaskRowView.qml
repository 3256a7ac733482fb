import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// One task of a list: tick, title with due chip, star.
PgFlatStyle {
    id: root
    required property var store
    required property var row
    radius: 6
    fill: "transparent"
    implicitHeight: 44
    Accessible.name: row.title
    objectName: "taskRow:" + row.title
    onClicked: root.store.open(row.id)

    contentItem: Row {
        spacing: 10
        leftPadding: 8
        PgTaskSymButton {
            objectName: "taskTick:" + root.row.title
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.row.done ? "checkmark.circle.fill" : "circle"
            tip: root.row.done ? qsTr("Mark as not done") : qsTr("Mark as done")
            ink: root.row.done ? PgPal.c2(0x4A35FF, 0xC2B8FF) : PgPal.c2(0x6E7681, 0xD0D0D0)
            symbolSize: 18
            enabled: root.row.canCheck
            onClicked: root.store.action(root.row.id, root.row.done ? "undone" : "done")
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 110
            spacing: 2
            PgText {
                width: parent.width
                text: root.row.title
                size: 14
                weight: 400
                rgb: root.row.done ? 0x6E7681 : 0x16141F
                elide: Text.ElideRight
                font.strikeout: root.row.done
            }
            PgText {
                width: parent.width
                visible: text.length > 0
                text: [root.row.due, root.row.assignees, root.row.checks].filter(s => s.length > 0).join("  \u00B7  ")
                size: 12
                weight: 400
                rgb: root.row.overdue ? 0xC22826 : 0x6E7681
                elide: Text.ElideRight
            }
        }
        PgTaskSymButton {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.row.starred ? "star.fill" : "star"
            tip: root.row.starred ? qsTr("Unstar") : qsTr("Star")
            onClicked: root.store.action(root.row.id, root.row.starred ? "unstar" : "star")
        }
    }
}
