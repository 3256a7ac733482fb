import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings
import Tandro.Record

// The Recordings page: the header with the search field, chips and panes, the error bar, the
// cloud recordings table or the Trash, and the page's toast.
Item {
    id: root
    objectName: "recHubPage"

    property var hub: PgRecHub

    readonly property color ink: TdxTheme.mode(0x16141F)
    readonly property color muted: TdxTheme.mode(0x6E7681)
    readonly property color line: TdxTheme.mode(0xE6E8EB)
    readonly property color page: TdxTheme.mode(0xFFFFFE)

    function pair(light, dark) {
        return ShThemeState.dark ? TdxTheme.rgb(dark) : TdxTheme.rgb(light)
    }

    // Set once the page has appeared, so a recording left open before is never started again.
    property bool appeared: false

    Component.onCompleted: {
        root.hub.appear()
        root.appeared = true
    }

    Rectangle {
        anchors.fill: parent
        color: root.page
    }

    Column {
        id: head
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 12

        Row {
            spacing: 12
            Text {
                text: qsTr("Recordings")
                font: PgLook.font(22, 700)
                color: root.ink
                anchors.verticalCenter: parent.verticalCenter
            }
            TextField {
                id: search
                objectName: "recSearch"
                width: 260
                placeholderText: qsTr("Search recordings")
                text: root.hub.query
                onTextEdited: root.hub.query = text
                Accessible.name: placeholderText
                color: root.ink
                placeholderTextColor: root.muted
                background: Rectangle {
                    radius: 6
                    color: root.pair(0xFFFFFF, 0x2C2D30)
                    border.width: search.activeFocus ? 2 : 1
                    border.color: search.activeFocus ? root.pair(0x4A35FF, 0xC2B8FF) : root.pair(0xD0D4DA, 0x4A4B50)
                }
            }
        }

        // What the pane shows: the cloud recordings or the recordings kept on this computer.
        Row {
            spacing: 16
            Repeater {
                model: [{ text: qsTr("Cloud recordings"), id: 0 }, { text: qsTr("Local recordings"), id: 2 }]
                PgFlatStyle {
                    id: tabButton
                    required property var modelData
                    readonly property bool chosen: root.hub.tab === modelData.id
                    objectName: "recTab" + modelData.id
                    radius: 4
                    fill: "transparent"
                    topPadding: 2
                    bottomPadding: 4
                    Accessible.name: modelData.text
                    Accessible.checked: chosen
                    contentItem: Text {
                        text: tabButton.modelData.text
                        font: PgLook.font(18, tabButton.chosen ? 700 : 400)
                        color: tabButton.chosen ? root.pair(0x16141F, 0xF5F5F5) : root.pair(0x6E7681, 0xD0D0D0)
                    }
                    onClicked: root.hub.tab = modelData.id
                }
            }
            PgFlatStyle {
                id: refresh
                objectName: "recRefresh"
                anchors.verticalCenter: parent.verticalCenter
                radius: 4
                fill: "transparent"
                topPadding: 2
                bottomPadding: 4
                leftPadding: 8
                rightPadding: 8
                Accessible.name: qsTr("Refresh")
                contentItem: Text {
                    text: qsTr("Refresh")
                    font: PgLook.font(13, 400)
                    color: root.pair(0x6E7681, 0xD0D0D0)
                }
                onClicked: root.hub.refresh()
            }
        }

        Row {
            visible: root.hub.tab === 0
            spacing: 8
            Repeater {
                model: [qsTr("Recent recordings"), qsTr("Owned by me"), qsTr("Starred")]
                PgRecButton {
                    required property int index
                    required property string modelData
                    objectName: "recChip" + index
                    label: modelData
                    checked: root.hub.nav === 1 && root.hub.chip === index
                    onClicked: { root.hub.openId = ""; root.hub.nav = 1; root.hub.chip = index }
                }
            }
            PgRecButton {
                objectName: "recTrashNav"
                label: qsTr("Trash")
                checked: root.hub.nav === 2
                onClicked: { root.hub.openId = ""; root.hub.nav = 2 }
            }
        }

        Rectangle {
            objectName: "recError"
            visible: root.hub.error.length > 0
            width: parent.width
            height: visible ? 36 : 0
            radius: 8
            color: ShThemeState.dark ? TdxTheme.rgb(0x3A2323) : TdxTheme.rgb(0xFDECEC)
            Text {
                anchors { fill: parent; leftMargin: 12 }
                verticalAlignment: Text.AlignVCenter
                text: root.hub.error
                font: PgLook.font(13, 400)
                color: PgPal.c(0xC22826)
            }
        }
    }

    // The recording opened inside the page, with the way back to the list.
    Item {
        id: embedded
        objectName: "recEmbedded"
        visible: root.hub.tab === 0 && root.hub.openId.length > 0
        anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; margins: 24 }
        PgRecButton {
            id: back
            objectName: "recBack"
            label: qsTr("Back to recordings")
            onClicked: root.hub.openId = ""
        }
        PgRecPlayerEmbed {
            id: embed
            anchors { left: parent.left; right: parent.right; top: back.bottom; bottom: parent.bottom; topMargin: 8 }
            recordingId: root.appeared ? root.hub.openId : ""
            Loader {
                anchors.fill: parent
                active: embed.st !== null
                sourceComponent: PgRecPlayerView { st: embed.st }
            }
        }
    }

    ListView {
        id: table
        objectName: "recTable"
        visible: root.hub.tab === 0 && root.hub.nav === 1 && root.hub.openId.length === 0
        anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; margins: 24 }
        clip: true
        spacing: 2
        model: root.hub.shown
        delegate: PgRecRowView {
            width: table.width
            hub: root.hub
        }
    }

    PgRecEmpty {
        anchors.centerIn: table
        visible: table.visible && root.hub.loaded && table.count === 0 && root.hub.error.length === 0
        title: root.hub.query.length > 0 ? qsTr("No matching recordings") : qsTr("No cloud recordings yet")
        line: root.hub.admin ? qsTr("Recordings of your academy's meetings show here.")
                             : qsTr("Recordings of meetings you host show here.")
    }

    BusyIndicator {
        anchors.centerIn: table
        visible: root.hub.tab === 0 && root.hub.nav === 1 && !root.hub.loaded
        running: visible
    }

    PgRecTrashPane {
        anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; margins: 24 }
        visible: root.hub.tab === 0 && root.hub.nav === 2 && root.hub.openId.length === 0
        hub: root.hub
    }

    // Built each time the tab is shown; Refresh's counter makes it read the folder again.
    Loader {
        id: local
        objectName: "recLocal"
        active: root.hub.tab === 2
        anchors { left: parent.left; right: parent.right; top: head.bottom; bottom: parent.bottom; margins: 24 }
        sourceComponent: PgRecLocalPane {
            id: pane
            property int seenRev: 0
            query: root.hub.query
            Component.onCompleted: seenRev = root.hub.rev
            Connections {
                target: root.hub
                function onChanged() {
                    if (pane.seenRev !== root.hub.rev) {
                        pane.seenRev = root.hub.rev
                        pane.model.reload()
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "recToast"
        visible: root.hub.toast.length > 0
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 24 }
        width: toastText.implicitWidth + 32
        height: 36
        radius: 18
        color: TdxTheme.mode(0x16141F)
        Text {
            id: toastText
            anchors.centerIn: parent
            text: root.hub.toast
            font: PgLook.font(13, 500)
            color: TdxTheme.mode(0xFFFFFE)
        }
    }
}
