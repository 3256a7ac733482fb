import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The Home view: a greeting, the four counts and the overdue, today and upcoming sections.
Flickable {
    id: root
    required property var store
    required property var page
    contentHeight: body.height + 40
    clip: true

    Column {
        id: body
        x: 32
        y: 24
        width: root.width - 64
        spacing: 16
        PgText {
            text: root.page.greeting
            size: 24
            weight: 600
            rgb: 0x16141F
        }
        Row {
            spacing: 12
            Repeater {
                model: [
                    {key: "open", label: qsTr("Open tasks"), view: 1},
                    {key: "dueThisWeek", label: qsTr("Due this week"), view: 1},
                    {key: "overdue", label: qsTr("Overdue"), view: 1},
                    {key: "completedThisWeek", label: qsTr("Completed tasks"), view: 5}
                ]
                PgFlatStyle {
                    required property var modelData
                    objectName: "taskCount:" + modelData.key
                    radius: 10
                    fill: PgPal.c2(0xF7F7FA, 0x2B2D31)
                    implicitWidth: 150
                    implicitHeight: 72
                    Accessible.name: modelData.label
                    onClicked: root.store.view = modelData.view
                    contentItem: Column {
                        leftPadding: 14
                        topPadding: 12
                        spacing: 4
                        PgText { text: String(root.page.counts[modelData.key] ?? 0); size: 22; weight: 600; rgb: 0x16141F }
                        PgText { text: modelData.label; size: 12; weight: 400; rgb: 0x6E7681 }
                    }
                }
            }
        }
        Repeater {
            model: root.page.sections
            Column {
                required property var modelData
                width: body.width
                visible: modelData.count > 0
                spacing: 2
                PgText { text: modelData.title; size: 15; weight: 600; rgb: 0x16141F }
                Repeater {
                    model: modelData.rows
                    PgTaskRowView {
                        required property var modelData
                        width: body.width
                        store: root.store
                        row: modelData
                    }
                }
            }
        }
    }
}
