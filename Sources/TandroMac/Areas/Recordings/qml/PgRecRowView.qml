import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// One recording of the table: file icon, title with its state badge and quick star and link
// buttons, creator, when last viewed and the actions menu; resting on the title opens the
// hover card. A click opens the recording by the default open method.
Rectangle {
    id: root

    required property var hub
    // The table's row: the model's roles.
    required property var row

    // The item the table's rows measure their frames in, for the page's keyboard list.
    property Item keySpace: parent
    readonly property string rid: row.id
    property bool overName: false
    property bool overCard: false

    objectName: "recRow_" + rid
    height: 60
    radius: 8
    color: hover.hovered ? TdxRoles.recRowHover : "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: row.title

    HoverHandler { id: hover }
    TapHandler { onTapped: { card.close(); root.hub.activate(root.rid, 0) } }

    // A keyboard stop only while on screen.
    Loader {
        anchors.fill: parent
        active: root.visible
        sourceComponent: PgKeyRow {
            keys: PgFocus.keys("rec.list")
            rowId: root.rid
            ringRadius: 4
            space: root.keySpace
            action: () => root.hub.activate(root.rid, 0)
        }
    }

    Rectangle { x: 32; anchors.bottom: parent.bottom; width: parent.width - 32; height: 1; color: hover.hovered ? "transparent" : TdxRoles.pageDivider }

    // The hover card opens after the pointer rests on the title, and closes once it left both.
    Timer { id: openLater; interval: 430; onTriggered: if (root.overName || root.overCard) card.open() }
    Timer { id: hideLater; interval: 250; onTriggered: if (!root.overName && !root.overCard) card.close() }

    Row {
        anchors.fill: parent
        Item { width: 32; height: 1 }
        Row {
            width: parent.width - 32 - 200 - 150 - 40
            height: parent.height
            leftPadding: 4
            spacing: 10
            PgRecFileIcon { anchors.verticalCenter: parent.verticalCenter; size: 20; failed: root.row.failed }
            Text {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 120)
                elide: Text.ElideRight
                text: root.row.title
                font: PgLook.font(14, 400)
                color: TdxRoles.recRowTitleInk
                HoverHandler {
                    onHoveredChanged: {
                        root.overName = hovered
                        // A pending check is kept, not moved: it looks at the pointer when it fires.
                        if (hovered && !openLater.running)
                            openLater.start()
                        else if (!hovered && !hideLater.running)
                            hideLater.start()
                    }
                }
                PgRecHoverCard {
                    id: card
                    anchorItem: title
                    hub: root.hub
                    row: root.row
                    onOverChanged: {
                        root.overCard = over
                        if (!over && !hideLater.running)
                            hideLater.start()
                    }
                }
            }
            Rectangle {
                visible: root.row.playState === 1 || root.row.playState === 2
                anchors.verticalCenter: parent.verticalCenter
                width: badge.implicitWidth + 12
                height: badge.implicitHeight + 3
                radius: 4
                color: TdxRoles.recStateChip
                Text { id: badge; anchors.centerIn: parent; text: root.row.playState === 2 ? qsTr("Video deleted") : qsTr("Processing"); font: PgLook.font(11, 400); color: TdxRoles.recRowMetaInk }
                HoverHandler { id: badgeHover }
                ToolTip.visible: badgeHover.hovered
                ToolTip.text: root.row.playState === 2 ? qsTr("The video of this recording was deleted.")
                                                       : qsTr("This recording is still being processed. It can be played when it is ready.")
            }
            PgRecIconButton {
                objectName: "recStar_" + root.rid
                anchors.verticalCenter: parent.verticalCenter
                visible: hover.hovered || root.row.starred
                symbol: root.row.starred ? "star.fill" : "star"
                tint: root.row.starred ? TdxTheme.teal : TdxRoles.recRowMetaInk
                label: root.row.starred ? qsTr("Unstar") : qsTr("Star")
                onClicked: root.hub.setStarred(root.rid, !root.hub.isStarred(root.rid))
            }
            PgRecIconButton {
                anchors.verticalCenter: parent.verticalCenter
                visible: hover.hovered
                symbol: "link"
                tint: TdxRoles.recRowMetaInk
                label: qsTr("Copy link")
                onClicked: root.hub.copyLink(root.rid)
            }
        }
        Row {
            width: 200
            height: parent.height
            spacing: 8
            PgRecAvatar { anchors.verticalCenter: parent.verticalCenter; name: root.row.creatorShown; size: 18 }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: 200 - 18 - 8 - 12
                elide: Text.ElideRight
                text: root.row.creatorShown
                font: PgLook.font(14, 400)
                color: TdxRoles.recRowMetaInk
            }
        }
        Text {
            width: 150
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 8
            elide: Text.ElideRight
            text: root.row.agoText
            font: PgLook.font(14, 400)
            color: TdxRoles.recRowMetaInk
            HoverHandler { id: agoHover }
            ToolTip.visible: agoHover.hovered && root.row.viewedTip.length > 0
            ToolTip.text: root.row.viewedTip
        }
        Item {
            width: 40
            height: parent.height
            PgRecIconButton {
                id: more
                objectName: "recMore_" + root.rid
                anchors.centerIn: parent
                visible: hover.hovered || menu.visible
                symbol: "ellipsis"
                size: 16
                tint: TdxRoles.recRowTitleInk
                label: qsTr("More")
                onClicked: { menu.entries = root.hub.rowMenu(root.rid); menu.open() }
                Menu {
                    id: menu
                    objectName: "recMenu_" + root.rid
                    property var entries: []
                    y: more.height
                    width: 200
                    Repeater {
                        model: menu.entries
                        MenuItem {
                            required property var modelData
                            text: modelData.title
                            enabled: !modelData.separator
                            height: modelData.separator ? 9 : implicitHeight
                            onTriggered: root.hub.menuAct(root.rid, modelData.action)
                        }
                    }
                }
            }
        }
    }
}
