import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings
import Tandro.Record

// The page's pane column, one keyboard list "rec.list": the search field and, by the
// navigation, the meeting assets, the recordings and transcripts, the Trash or a simple pane.
Item {
    id: root

    required property var hub

    readonly property var panes: ({
        3: [qsTr("Notifications"), qsTr("No notifications"), qsTr("You're all caught up.")],
        4: [qsTr("All files"), qsTr("No files yet"), qsTr("Files are not part of Tandro yet. Your recordings are under All meeting assets.")],
        5: [qsTr("My files"), qsTr("No files yet"), qsTr("Files are not part of Tandro yet. Your recordings are under All meeting assets.")],
        6: [qsTr("Shared folders"), qsTr("No shared folders"), qsTr("Shared folders are not part of Tandro yet.")],
        7: [qsTr("Summaries"), qsTr("No summaries here yet"), qsTr("Meeting summaries are on the Tandro web portal for now.")],
        8: [qsTr("My Notes"), qsTr("No notes yet"), qsTr("My Notes is not part of Tandro yet.")]})
    readonly property int nav: root.hub.nav
    readonly property bool simple: root.nav >= 3 && root.nav <= 8
    readonly property bool waiting: !root.hub.loaded && root.hub.total === 0

    Connections {
        target: root.hub
        function onFocusSearchChanged() { search.forceActiveFocus() }
    }

    PgKeyCatcher { objectName: "recKeys"; slot: "rec.list" }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: col.implicitHeight + 20
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: col
            x: 18
            width: scroller.width - 36
            spacing: 0

            Rectangle {
                visible: !root.simple && root.nav !== 2
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(486, parent.width)
                height: visible ? 46 : 0
                color: "transparent"
                Rectangle {
                    anchors { fill: parent; topMargin: 2 }
                    radius: 22
                    color: TdxRoles.panelFill
                    border.width: 1
                    border.color: TdxRoles.pageDivider
                    ShSymbol { x: 16; anchors.verticalCenter: parent.verticalCenter; name: "magnifyingglass"; size: 15; color: TdxRoles.pageQuietInk }
                    TextField {
                        id: search
                        objectName: "recSearch"
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 42; rightMargin: 16 }
                        placeholderText: qsTr("Search recordings")
                        text: root.hub.query
                        onTextEdited: root.hub.query = text
                        Accessible.name: placeholderText
                        font: PgLook.font(14, 400)
                        color: TdxRoles.pageInk
                        placeholderTextColor: TdxRoles.pageQuietInk
                        background: Item {}
                    }
                    // The cursor alone is too thin to find.
                    ShFocusRing {
                        anchors.fill: parent
                        corner: 22
                        visible: search.activeFocus
                    }
                }
            }

            PgRecAssetsPane {
                visible: root.nav === 0
                width: parent.width
                hub: root.hub
                waiting: root.waiting
            }

            PgRecHeader {
                visible: !root.simple && root.nav !== 0 && root.nav !== 2
                width: parent.width
                hub: root.hub
            }

            PgRecTable {
                id: table
                objectName: "recTable"
                visible: root.nav !== 0 && !root.simple && root.nav !== 2 && root.hub.tab !== 1 && root.hub.tab !== 2 && !root.waiting
                width: parent.width
                hub: root.hub
            }

            PgRecTranscripts {
                visible: root.nav !== 0 && !root.simple && root.nav !== 2 && root.hub.tab === 1 && !root.waiting
                width: parent.width
                hub: root.hub
            }

            BusyIndicator {
                visible: root.waiting && root.nav !== 2 && !root.simple && (root.nav === 0 || root.hub.tab !== 2)
                running: visible
                anchors.horizontalCenter: parent.horizontalCenter
            }

            // Built each time the tab is shown; Refresh's counter makes it read the folder again.
            Loader {
                id: local
                objectName: "recLocal"
                active: root.nav !== 0 && !root.simple && root.nav !== 2 && root.hub.tab === 2
                width: parent.width
                height: active ? Math.max(360, scroller.height - 140) : 0
                sourceComponent: PgRecLocalPane {
                    id: pane
                    property int seenRev: 0
                    query: root.hub.query
                    Component.onCompleted: seenRev = root.hub.rev
                    Connections {
                        target: root.hub
                        function onListChanged() {
                            if (pane.seenRev !== root.hub.rev) {
                                pane.seenRev = root.hub.rev
                                pane.model.reload()
                            }
                        }
                    }
                }
            }

            PgRecTrashPane {
                visible: root.nav === 2
                width: parent.width
                height: visible ? Math.max(360, scroller.height - 20) : 0
                hub: root.hub
            }

            Column {
                visible: root.simple
                width: parent.width
                Item { width: 1; height: 22 }
                Text { text: root.simple ? root.panes[root.nav][0] : ""; font: PgLook.font(18, 600); color: TdxRoles.pageInk; bottomPadding: 4 }
                PgRecEmpty {
                    width: parent.width
                    title: root.simple ? root.panes[root.nav][1] : ""
                    line: root.simple ? root.panes[root.nav][2] : ""
                }
            }
        }
    }
}
