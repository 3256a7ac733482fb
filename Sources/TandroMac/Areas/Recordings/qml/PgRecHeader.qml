import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// The recordings pane's header: the tabs (Transcripts only while a recording has one), Refresh,
// and on the cloud tab the three chips.
Column {
    id: root

    required property var hub

    spacing: 0
    readonly property var tabs: root.hub.hasTranscripts
        ? [{ text: qsTr("Cloud recordings"), id: 0 }, { text: qsTr("Local recordings"), id: 2 }, { text: qsTr("Transcripts"), id: 1 }]
        : [{ text: qsTr("Cloud recordings"), id: 0 }, { text: qsTr("Local recordings"), id: 2 }]

    Row {
        leftPadding: 31
        topPadding: 22
        spacing: 16
        Repeater {
            model: root.tabs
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
                    color: tabButton.chosen ? TdxRoles.pageInk : TdxRoles.pageQuietInk
                }
                onClicked: root.hub.tab = modelData.id
            }
        }
        PgFlatStyle {
            objectName: "recRefresh"
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: parent.topPadding / 2
            radius: 4
            fill: "transparent"
            topPadding: 2; bottomPadding: 4; leftPadding: 8; rightPadding: 8
            Accessible.name: qsTr("Refresh")
            contentItem: Text { text: qsTr("Refresh"); font: PgLook.font(13, 400); color: TdxRoles.pageQuietInk }
            onClicked: root.hub.refresh()
        }
    }

    Row {
        visible: root.hub.tab !== 1 && root.hub.tab !== 2
        leftPadding: 24
        topPadding: 14
        spacing: 8
        Repeater {
            model: [qsTr("Recent recordings"), qsTr("Owned by me"), qsTr("Starred")]
            PgFlatStyle {
                id: chip
                required property int index
                required property string modelData
                readonly property bool on: root.hub.chip === index
                objectName: "recChip" + index
                radius: 16
                implicitHeight: 32
                leftPadding: 12; rightPadding: 12
                fill: on ? TdxRoles.pageLilacFill : TdxRoles.quietButton
                readonly property string tip: index === 0 && root.hub.admin ? qsTr("Every recording in your account") : modelData
                Accessible.name: tip
                ToolTip.text: tip
                ToolTip.visible: hovered
                contentItem: Text {
                    text: chip.modelData
                    verticalAlignment: Text.AlignVCenter
                    font: PgLook.font(14, chip.on ? 500 : 400)
                    color: chip.on ? TdxRoles.pageAccent : TdxRoles.pageInk
                }
                onClicked: root.hub.chip = index
            }
        }
    }
}
