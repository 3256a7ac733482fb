import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// The recordings that have a transcript, grouped and ordered like the table; a row opens its
// transcript in the viewer, which takes the list's place until its back button.
Column {
    id: root

    required property var hub

    objectName: "recTranscripts"
    spacing: 0
    readonly property var open: root.hub.trOpen.length > 0 && root.hub.hasTranscripts ? root.hub.rowInfo(root.hub.trOpen) : ({})
    readonly property bool viewing: root.open.id !== undefined

    Loader {
        active: root.viewing
        width: root.width
        sourceComponent: PgRecTrViewer { hub: root.hub; row: root.open; width: root.width }
    }

    Row {
        visible: !root.viewing && root.hub.hasTranscripts
        width: parent.width
        height: 40
        Item { width: 32; height: 1 }
        Text { width: parent.width - 32 - 200 - 150 - 40; anchors.verticalCenter: parent.verticalCenter; text: qsTr("Name"); font: PgLook.font(13, 600); color: TdxRoles.recMetaInk }
        Text { width: 200; anchors.verticalCenter: parent.verticalCenter; text: qsTr("Creator"); font: PgLook.font(13, 600); color: TdxRoles.recMetaInk }
        Item {
            width: 150; height: 40
            PgFlatStyle {
                x: -4
                anchors.verticalCenter: parent.verticalCenter
                radius: 8
                fill: "transparent"
                topPadding: 3; leftPadding: 4; bottomPadding: 3; rightPadding: 6
                Accessible.name: root.hub.sortAsc ? qsTr("Oldest first") : qsTr("Newest first")
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered
                contentItem: Row {
                    spacing: 4
                    Text { text: qsTr("Last viewed"); font: PgLook.font(13, 600); color: TdxRoles.recMetaInk }
                    ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: root.hub.sortAsc ? "arrow.up" : "arrow.down"; size: 11; color: TdxRoles.recMetaInk }
                }
                onClicked: root.hub.sortAsc = !root.hub.sortAsc
            }
        }
    }
    Rectangle { visible: !root.viewing && root.hub.hasTranscripts; width: parent.width; height: 1; color: TdxRoles.pageDivider }

    Text {
        visible: !root.viewing && root.hub.hasTranscripts && root.hub.transcripts.count === 0
        topPadding: 18; leftPadding: 32; bottomPadding: 18
        text: qsTr("No transcripts match these filters.")
        font: PgLook.font(13.5, 400)
        color: TdxRoles.recMetaInk
    }

    Repeater {
        model: root.viewing ? null : root.hub.transcripts
        delegate: Column {
            id: tr
            required property string id
            required property string title
            required property string label
            required property string creatorText
            required property string creatorName
            required property string agoText
            required property string openedTip
            required property bool mine
            width: root.width
            Text {
                visible: tr.label.length > 0
                topPadding: 14; leftPadding: 32; bottomPadding: 6
                text: tr.label
                font: PgLook.font(12.5, 600)
                color: TdxRoles.recMetaInk
            }
            Rectangle {
                id: line
                objectName: "recTrRow_" + tr.id
                width: parent.width
                height: 48
                radius: 8
                color: trHover.hovered ? TdxRoles.recTranscriptHover : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Open transcript")
                HoverHandler { id: trHover }
                TapHandler { onTapped: root.hub.openTranscript(tr.id) }
                Loader {
                    anchors.fill: parent
                    active: line.visible
                    sourceComponent: PgKeyRow {
                        keys: PgFocus.keys("rec.list")
                        rowId: "tr:" + tr.id
                        ringRadius: 4
                        space: root
                        action: () => root.hub.openTranscript(tr.id)
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: TdxRoles.pageDivider }
                Row {
                    anchors.fill: parent
                    Item { width: 32; height: 1 }
                    Row {
                        width: parent.width - 32 - 200 - 150 - 40
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Item { width: 28; height: 28; ShSymbol { anchors.centerIn: parent; name: "doc"; size: 20; color: TdxRoles.recTranscriptMark } }
                        Text { anchors.verticalCenter: parent.verticalCenter; width: Math.min(520, implicitWidth); elide: Text.ElideRight; text: tr.title; font: PgLook.font(14, 400); color: TdxRoles.pageInk }
                    }
                    Row {
                        width: 200
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        PgRecAvatar { name: tr.creatorName; size: 24 }
                        Text { anchors.verticalCenter: parent.verticalCenter; width: 160; elide: Text.ElideRight; text: tr.creatorText; font: PgLook.font(13.5, 400); color: TdxRoles.pageInk }
                    }
                    Text {
                        width: 150
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: tr.agoText
                        font: PgLook.font(13.5, 400)
                        color: TdxRoles.recMetaInk
                        HoverHandler { id: agoHover }
                        ToolTip.visible: agoHover.hovered
                        ToolTip.text: tr.openedTip
                    }
                    Item {
                        width: 40
                        height: 40
                        PgRecIconButton {
                            id: more
                            anchors.centerIn: parent
                            opacity: trHover.hovered || trMenu.visible ? 1 : 0
                            symbol: "ellipsis"
                            tint: TdxRoles.pageInk
                            label: qsTr("More")
                            onClicked: trMenu.open()
                            Menu {
                                id: trMenu
                                y: more.height
                                width: 220
                                MenuItem { text: qsTr("Open transcript"); onTriggered: root.hub.openTranscript(tr.id) }
                                MenuItem {
                                    visible: tr.mine
                                    height: visible ? implicitHeight : 0
                                    text: root.hub.rev >= 0 && root.hub.openMethod() === 0 && root.hub.playerOn() ? qsTr("Play recording") : qsTr("Open recording in browser")
                                    onTriggered: { root.hub.noteViewed(tr.id); root.hub.openRecording(tr.id) }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
