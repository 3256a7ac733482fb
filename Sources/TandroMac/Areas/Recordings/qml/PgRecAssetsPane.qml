import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// The meeting assets: two tabs, the time and host chips, and one card per recording under its
// day's heading.
Column {
    id: root

    required property var hub
    required property bool waiting

    spacing: 0

    Row {
        topPadding: 22
        bottomPadding: 6
        spacing: 20
        Repeater {
            model: [qsTr("All meeting assets"), qsTr("With recordings")]
            PgFlatStyle {
                id: tab
                required property int index
                required property string modelData
                objectName: "recAssetsTab" + index
                radius: 4
                fill: "transparent"
                Accessible.name: modelData
                contentItem: Text {
                    text: tab.modelData
                    font: PgLook.font(18, root.hub.assetsTab === tab.index ? 600 : 400)
                    color: root.hub.assetsTab === tab.index ? TdxRoles.pageInk : TdxRoles.pageQuietInk
                }
                onClicked: root.hub.assetsTab = index
            }
        }
    }

    Row {
        visible: !root.waiting
        topPadding: 6
        bottomPadding: 2
        spacing: 8
        Repeater {
            model: root.hub.admin ? 5 : 3
            PgFlatStyle {
                id: chip
                required property int index
                readonly property bool on: index < 3 ? root.hub.range === index : root.hub.mineOnly === (index === 4)
                readonly property string title: [qsTr("All time"), qsTr("Last 7 days"), qsTr("Last 30 days"), qsTr("All hosts"), qsTr("Hosted by me")][index]
                objectName: "recAssetsChip" + index
                radius: 8
                topPadding: 6; leftPadding: 12; bottomPadding: 7; rightPadding: 12
                fill: on ? TdxRoles.pageLilacFill : "transparent"
                Accessible.name: title
                contentItem: Text { text: chip.title; font: PgLook.font(13, chip.on ? 600 : 400); color: chip.on ? TdxRoles.pageAccent : TdxRoles.pageInk }
                background: Rectangle { radius: 8; color: chip.on ? TdxRoles.pageLilacFill : "transparent"; border.width: 1; border.color: TdxRoles.pageDivider }
                onClicked: {
                    if (index < 3)
                        root.hub.range = index
                    else
                        root.hub.mineOnly = index === 4
                }
            }
        }
    }

    Repeater {
        model: root.waiting ? null : root.hub.assets
        delegate: Column {
            id: asset
            required property string id
            required property string title
            required property string group
            required property string times
            required property string host
            required property string badge
            required property int playState
            required property string lengthText
            required property bool mine
            width: root.width
            Text {
                visible: asset.group.length > 0
                topPadding: 14; leftPadding: 2; bottomPadding: 8
                text: asset.group
                font: PgLook.font(13, 600)
                color: TdxRoles.pageQuietInk
            }
            Rectangle {
                id: card
                objectName: "recAsset_" + asset.id
                width: parent.width
                height: Math.max(133, info.implicitHeight + 32)
                radius: 10
                color: cardHover.hovered ? TdxRoles.recCardHover : "transparent"
                border.width: 1
                border.color: TdxRoles.pageDivider
                HoverHandler { id: cardHover }
                TapHandler { onTapped: root.hub.activate(asset.id, 1) }
                Column {
                    id: info
                    anchors { left: parent.left; right: thumb.left; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 14 }
                    spacing: 6
                    Text { width: parent.width; elide: Text.ElideRight; text: asset.title; font: PgLook.font(15, 600); color: TdxRoles.pageInk }
                    // A narrow card (a side panel docked) cuts the times and the host's name
                    // rather than pushing the buttons under the picture.
                    Row {
                        id: meta
                        spacing: 12
                        readonly property real room: info.width - fileText.implicitWidth - details.implicitWidth
                                                     - (trash.visible ? trash.implicitWidth + spacing : 0)
                                                     - spacing * (timesText.visible ? 3 : 2)
                        Text { id: timesText; visible: asset.times.length > 0; width: Math.min(implicitWidth, Math.max(0, meta.room)); anchors.verticalCenter: parent.verticalCenter; elide: Text.ElideRight; text: asset.times; font: PgLook.font(13, 400); color: TdxRoles.pageQuietInk }
                        Text { width: Math.min(implicitWidth, Math.max(0, meta.room - (timesText.visible ? timesText.width : 0))); anchors.verticalCenter: parent.verticalCenter; elide: Text.ElideRight; text: qsTr("Host: ") + asset.host; font: PgLook.font(13, 400); color: TdxRoles.pageQuietInk }
                        Text { id: fileText; anchors.verticalCenter: parent.verticalCenter; text: qsTr("1 file"); font: PgLook.font(13, 400); color: TdxRoles.pageQuietInk }
                        PgFlatStyle {
                            id: details
                            objectName: "recAssetDetails_" + asset.id
                            anchors.verticalCenter: parent.verticalCenter
                            radius: 4
                            fill: "transparent"
                            Accessible.name: qsTr("View details")
                            contentItem: Text { text: qsTr("View details"); font: PgLook.font(13, 400); color: TdxRoles.pageAccent }
                            onClicked: { root.hub.openId = asset.id; root.hub.noteViewed(asset.id) }
                        }
                        PgRecIconButton {
                            id: trash
                            objectName: "recDelete_" + asset.id
                            anchors.verticalCenter: parent.verticalCenter
                            visible: asset.mine
                            symbol: "trash"
                            size: 13
                            tint: TdxRoles.pageQuietInk
                            label: qsTr("Move to Trash")
                            onClicked: root.hub.trashAct(asset.id, 2)
                        }
                    }
                    Rectangle {
                        width: 20; height: 20; radius: 5
                        color: TdxRoles.badgeAmber
                        Text { anchors.centerIn: parent; text: asset.badge; font: PgLook.font(9, 700); color: TdxRoles.videoBack }
                    }
                }
                Rectangle {
                    id: thumb
                    anchors { right: chevron.left; verticalCenter: parent.verticalCenter }
                    width: 147; height: 97; radius: 6
                    color: TdxRoles.videoBack
                    ShSymbol { visible: asset.playState === 0; anchors { left: parent.left; bottom: parent.bottom; leftMargin: 12; bottomMargin: 9 } name: "play.fill"; size: 13; color: TdxRoles.videoInk }
                    Rectangle {
                        visible: asset.playState === 0 && asset.lengthText.length > 0
                        anchors { right: parent.right; bottom: parent.bottom; rightMargin: 6; bottomMargin: 6 }
                        width: len.implicitWidth + 10; height: len.implicitHeight + 3; radius: 4
                        color: TdxRoles.videoChipDim
                        Text { id: len; anchors.centerIn: parent; text: asset.lengthText; font: PgLook.font(12, 400); color: TdxRoles.videoInk }
                    }
                    Text {
                        visible: asset.playState !== 0
                        anchors.centerIn: parent
                        text: asset.playState === 1 ? qsTr("Processing") : asset.playState === 2 ? qsTr("Video deleted") : qsTr("Not available")
                        font: PgLook.font(12, 400)
                        color: TdxRoles.videoStateInk
                    }
                }
                ShSymbol { id: chevron; anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 26 } name: "chevron.right"; size: 11; color: TdxRoles.pageQuietInk }
            }
            Item { width: 1; height: 16 }
        }
    }

    PgRecEmpty {
        visible: !root.waiting && root.hub.assets.count === 0
        width: root.width
        title: qsTr("No recordings")
        line: root.hub.rev >= 0 && root.hub.query.length >= 0 ? root.hub.assetsEmptyLine() : ""
    }
}
