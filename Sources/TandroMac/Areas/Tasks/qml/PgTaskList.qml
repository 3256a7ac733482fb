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

    Column {
        id: head
        x: 32
        y: 20
        width: root.width - 64
        spacing: 12
        Row {
            spacing: 12
            PgText {
                text: root.store.query.length > 0 ? qsTr("Search results") : root.page.viewTitles[root.store.view]
                size: 22
                weight: 600
                rgb: 0x16141F
            }
            PgCombo {
                objectName: "taskSort"
                model: root.page.sortNames
                currentIndex: root.store.sort
                onActivated: index => root.store.sort = index
                Accessible.name: qsTr("Sort by")
            }
        }
        Rectangle {
            width: parent.width
            height: 40
            radius: 8
            color: PgPal.c2(0xFFFFFE, 0x232427)
            border.color: PgPal.c2(0xE6E4EE, 0x3D3E42)
            visible: root.store.view !== 6
            TextField {
                objectName: "taskQuickAdd"
                anchors.fill: parent
                anchors.leftMargin: 8
                placeholderText: qsTr("Add a task, e.g. \"Quiz on Friday !high\"")
                text: root.page.draftLine
                color: PgPal.c2(0x16141F, 0xF5F5F5)
                placeholderTextColor: PgPal.c2(0x6E7681, 0x9A9DA3)
                background: null
                onTextEdited: root.page.draftLine = text
                onAccepted: root.page.addDraftLine()
            }
        }
        PgText {
            visible: text.length > 0
            text: root.page.preview
            size: 12
            weight: 400
            rgb: 0x6E7681
        }
    }
    ListView {
        objectName: "taskRows"
        anchors.top: head.bottom
        anchors.topMargin: 8
        x: 24
        width: root.width - 48
        height: root.height - head.height - 28
        clip: true
        model: root.page.rows
        delegate: PgTaskRowView {
            required property var modelData
            width: ListView.view.width
            store: root.store
            row: modelData
        }
        PgText {
            anchors.centerIn: parent
            visible: parent.count === 0
            text: qsTr("No tasks here")
            size: 13
            weight: 400
            rgb: 0x6E7681
        }
    }
}
