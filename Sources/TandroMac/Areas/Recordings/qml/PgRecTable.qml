import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// The cloud recordings table: the column headings (the creator menu, the sort direction), the
// rows grouped into "Last 7 days" and "Earlier", or the empty state.
Column {
    id: root

    required property var hub

    spacing: 0
    readonly property var empty: root.hub.rev >= 0 && root.hub.total >= 0 && root.hub.shown.count === 0 ? root.hub.tableEmpty() : []

    Row {
        topPadding: 6
        width: parent.width
        height: 46
        Item { width: 32; height: 1 }
        Text {
            width: parent.width - 32 - 200 - 150 - 40
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Name")
            font: PgLook.font(13, 500)
            color: TdxRoles.pageInk
        }
        Item {
            width: 200; height: 40
            PgFlatStyle {
                id: creatorButton
                objectName: "recCreatorButton"
                anchors.verticalCenter: parent.verticalCenter
                radius: 4
                fill: "transparent"
                padding: 4
                readonly property string tip: root.hub.creator.length >= 0 ? root.hub.creatorTip() : ""
                Accessible.name: tip
                ToolTip.text: tip
                ToolTip.visible: hovered && !creatorMenu.visible
                contentItem: Row {
                    spacing: 6
                    Text { text: qsTr("Creator"); font: PgLook.font(13, 500); color: root.hub.creator.length > 0 ? TdxRoles.pageAccent : TdxRoles.pageInk }
                    ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.down"; size: 10; color: root.hub.creator.length > 0 ? TdxRoles.pageAccent : TdxRoles.pageInk }
                }
                onClicked: { creatorMenu.entries = root.hub.creatorEntries(); creatorMenu.open() }
                Menu {
                    id: creatorMenu
                    objectName: "recCreatorMenu"
                    property var entries: []
                    y: creatorButton.height
                    width: 220
                    Repeater {
                        model: creatorMenu.entries
                        MenuItem {
                            required property var modelData
                            required property int index
                            objectName: "recCreator" + index
                            text: modelData.title
                            enabled: !modelData.separator
                            height: modelData.separator ? 9 : implicitHeight
                            checkable: !modelData.separator
                            checked: modelData.checked === true
                            onTriggered: root.hub.creator = modelData.key
                        }
                    }
                }
            }
        }
        Item {
            width: 150; height: 40
            PgFlatStyle {
                objectName: "recSortButton"
                anchors.verticalCenter: parent.verticalCenter
                radius: 4
                fill: "transparent"
                padding: 4
                readonly property string tip: root.hub.sortAsc
                    ? qsTr("Oldest first. When you last opened each recording (its recording time if you never opened it). Click for newest first.")
                    : qsTr("Newest first. When you last opened each recording (its recording time if you never opened it). Click for oldest first.")
                Accessible.name: tip
                ToolTip.text: tip
                ToolTip.visible: hovered
                contentItem: Row {
                    spacing: 6
                    Text { text: qsTr("Last viewed"); font: PgLook.font(13, 500); color: TdxRoles.pageInk }
                    ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: root.hub.sortAsc ? "arrow.up" : "arrow.down"; size: 11; color: TdxRoles.pageQuietInk }
                }
                onClicked: root.hub.sortAsc = !root.hub.sortAsc
            }
        }
    }
    Rectangle { x: 32; width: parent.width - 32; height: 1; color: TdxRoles.pageDivider }

    PgRecEmpty {
        visible: root.empty.length === 2
        width: parent.width
        title: root.empty.length === 2 ? root.empty[0] : ""
        line: root.empty.length === 2 ? root.empty[1] : ""
    }

    Repeater {
        model: root.hub.shown
        delegate: Column {
            id: entry
            required property var model
            required property string label
            width: root.width
            Text {
                visible: entry.label.length > 0
                leftPadding: 32
                height: visible ? 36 : 0
                verticalAlignment: Text.AlignVCenter
                text: entry.label
                font: PgLook.font(13, 400)
                color: TdxRoles.pageQuietInk
            }
            PgRecRowView {
                width: root.width
                hub: root.hub
                row: entry.model
                keySpace: root
            }
        }
    }
}
