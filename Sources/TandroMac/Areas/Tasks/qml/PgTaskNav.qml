import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The Tasks page's left column: new task, search, the seven list views.
Rectangle {
    id: root
    required property var store
    required property var page
    readonly property var syms: ["house", "checklist", "person.2", "star", "video", "checkmark.circle", "trash"]
    readonly property var symsOn: ["house", "checklist", "person.2", "star.fill", "video", "checkmark.circle", "trash"]
    readonly property bool searchActive: store.searchOpen || store.query.length > 0
    // A short window (large text, the window at its least) has no room for the full column above
    // Help: the buttons draw smaller and closer rather than over Help.
    readonly property bool tight: height < 600
    readonly property int box: tight ? 40 : 48

    implicitWidth: 72
    color: TdxRoles.taskNavFill
    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: TdxRoles.pageDivider
    }

    Column {
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: root.tight ? 2 : 6

        PgFlatStyle {
            objectName: "taskNew"
            radius: 24
            fill: TdxTheme.brand
            implicitWidth: 48
            implicitHeight: 48
            Accessible.name: qsTr("New task (N)")
            ToolTip.visible: hovered && Window.window !== null
            ToolTip.text: qsTr("New task (N)")
            ToolTip.delay: 500
            onClicked: root.store.open("new")
            contentItem: Item {
                ShSymbol { anchors.centerIn: parent; name: "plus"; size: 18; color: TdxTheme.brandInk }
            }
        }
        Item { width: 1; height: root.tight ? 4 : 10 }
        PgTaskSymButton {
            objectName: "taskSearch"
            symbol: "magnifyingglass"
            tip: qsTr("Search (Ctrl+F)")
            box: root.box
            ink: root.searchActive ? TdxRoles.pageAccent : TdxRoles.pageInk
            onClicked: {
                if (root.store.searchOpen && root.store.query.length === 0) {
                    root.store.searchOpen = false;
                } else {
                    root.store.searchOpen = true;
                    root.store.askSearchFocus();
                }
            }
        }
        Item { width: 1; height: root.tight ? 4 : 8 }
        Repeater {
            model: 7
            PgTaskSymButton {
                required property int index
                objectName: "taskView" + index
                readonly property bool on: root.store.view === index
                symbol: on ? root.symsOn[index] : root.syms[index]
                tip: root.page.viewTitles[index]
                box: root.box
                symbolSize: 18
                fill: on ? TdxRoles.taskNavPicked : "transparent"
                ink: on ? TdxRoles.pageAccent : TdxRoles.pageInk
                onClicked: root.store.view = index
            }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 1
            color: TdxRoles.pageDivider
        }
    }
    PgTaskSymButton {
        objectName: "taskHelp"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.tight ? 6 : 14
        anchors.horizontalCenter: parent.horizontalCenter
        symbol: "questionmark.circle"
        tip: qsTr("Help")
        box: 48
        symbolSize: 18
        onClicked: root.page.openHelp()
    }
}
