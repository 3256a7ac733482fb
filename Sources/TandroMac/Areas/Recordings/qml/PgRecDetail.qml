import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// One recording's detail card: the way back, title with star and link, the subtitle, the play
// area and button, and the facts.
Column {
    id: root

    required property var hub
    // PgRecHub.rowInfo of the open recording.
    required property var row

    objectName: "recDetail"
    spacing: 0
    readonly property bool starred: root.hub.rev >= 0 && root.hub.isStarred(root.row.id)

    PgFlatStyle {
        objectName: "recDetailBack"
        x: -6
        radius: 8
        fill: "transparent"
        topPadding: 4; leftPadding: 6; bottomPadding: 4; rightPadding: 10
        Accessible.name: qsTr("Back to Recordings")
        ToolTip.text: qsTr("Back to Recordings")
        ToolTip.visible: hovered
        contentItem: Row {
            spacing: 6
            ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.left"; size: 12; color: TdxRoles.pageAccent }
            Text { text: qsTr("Recordings"); font: PgLook.font(14, 400); color: TdxRoles.pageAccent }
        }
        onClicked: root.hub.openId = ""
    }
    Item { width: 1; height: 10 }
    Row {
        width: Math.min(760, parent.width)
        spacing: 0
        Text { width: Math.min(implicitWidth, parent.width - 80); wrapMode: Text.Wrap; text: root.row.title; font: PgLook.font(24, 600); color: TdxRoles.pageInk }
        Item { width: 10; height: 1 }
        PgRecIconButton {
            objectName: "recDetailStar"
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.starred ? "star.fill" : "star"
            size: 16
            tint: root.starred ? TdxTheme.teal : TdxRoles.pageHintInk
            label: root.starred ? qsTr("Unstar") : qsTr("Star")
            onClicked: root.hub.setStarred(root.row.id, !root.hub.isStarred(root.row.id))
        }
        Item { width: 2; height: 1 }
        PgRecIconButton {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "link"
            size: 16
            tint: TdxRoles.pageHintInk
            label: qsTr("Copy link")
            onClicked: root.hub.copyLink(root.row.id)
        }
    }
    Row {
        topPadding: 6
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.row.subtitle + (root.row.subtitle.length > 0 && root.row.creator.length > 0 ? " \u00B7" : "")
            font: PgLook.font(13, 400)
            color: TdxRoles.pageHintInk
        }
        Row {
            visible: root.row.creator.length > 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            PgRecAvatar { name: root.row.creator; size: 20 }
            Text { anchors.verticalCenter: parent.verticalCenter; text: root.row.creator; font: PgLook.font(13, 400); color: TdxRoles.pageHintInk }
        }
        TextEdit {
            visible: root.row.meetingNumber.length > 0
            anchors.verticalCenter: parent.verticalCenter
            readOnly: true
            selectByMouse: true
            text: qsTr("\u00B7 Meeting ID: ") + root.row.meetingNumber
            font: PgLook.font(13, 400)
            color: TdxRoles.pageHintInk
        }
    }
    Item { width: 1; height: 16 }
    Rectangle {
        objectName: "recDetailPlayArea"
        width: 640
        height: 360
        radius: 12
        color: TdxRoles.videoChip
        Accessible.role: Accessible.Button
        Accessible.name: root.row.playable ? root.row.playLabel : root.row.stateText
        TapHandler { onTapped: if (root.row.playable) root.hub.openRecording(root.row.id) }
        Rectangle {
            anchors.centerIn: parent
            width: 68; height: 68; radius: 34
            color: root.row.playable ? TdxTheme.brand : TdxTheme.mtTile
            ShSymbol { anchors.centerIn: parent; anchors.horizontalCenterOffset: root.row.playable ? 3 : 0; name: root.row.playable ? "play.fill" : "exclamationmark.triangle"; size: 26; color: TdxRoles.videoInk }
        }
        Text {
            visible: !root.row.playable
            anchors { horizontalCenter: parent.horizontalCenter; verticalCenter: parent.verticalCenter; verticalCenterOffset: 60 }
            text: root.row.stateText
            font: PgLook.font(14, 400)
            color: TdxRoles.videoStateInk
        }
        Rectangle {
            visible: root.row.clock.length > 0
            anchors { right: parent.right; bottom: parent.bottom; margins: 12 }
            width: clockText.implicitWidth + 12; height: clockText.implicitHeight + 5; radius: 4
            color: TdxRoles.videoBack
            Text { id: clockText; anchors.centerIn: parent; text: root.row.clock; font: PgLook.font(12, 400); color: TdxRoles.videoInk }
        }
    }
    Item { width: 1; height: root.row.playable ? 16 : 0 }
    PgFlatStyle {
        objectName: "recDetailPlay"
        visible: root.row.playable
        radius: 8
        fill: TdxTheme.brand
        topPadding: 7; leftPadding: 18; bottomPadding: 7; rightPadding: 20
        Accessible.name: root.row.playLabel
        ToolTip.text: root.row.playLabel
        ToolTip.visible: hovered
        contentItem: Row {
            spacing: 8
            ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "play.fill"; size: 13; color: TdxRoles.videoInk }
            Text { text: qsTr("Play"); font: PgLook.font(14, 400); color: TdxRoles.videoInk }
        }
        onClicked: root.hub.openRecording(root.row.id)
    }
    Item { width: 1; height: 22 }
    Rectangle { width: Math.min(760, parent.width); height: 1; color: TdxRoles.pageDivider }
    Item { width: 1; height: 8 }
    Repeater {
        model: [
            [qsTr("Status"), root.row.playable ? "" : root.row.stateText, root.row.failed],
            [qsTr("Recorded"), root.row.recorded, false], [qsTr("Length"), root.row.length, false],
            [qsTr("Created by"), root.row.creator, false], [qsTr("Meeting ID"), root.row.meetingNumber, false],
            [qsTr("Size"), root.row.size, false], [qsTr("Retention"), root.row.retention, false]]
        Row {
            required property var modelData
            visible: modelData[1].length > 0
            topPadding: 6
            bottomPadding: 6
            Text { width: 150; text: parent.modelData[0]; font: PgLook.font(13, 400); color: TdxRoles.pageHintInk }
            Text { width: Math.min(760, root.width) - 150; wrapMode: Text.Wrap; text: parent.modelData[1]; font: PgLook.font(13, 400); color: parent.modelData[2] ? TdxRoles.pageErrorInk : TdxRoles.pageInk }
        }
    }
}
