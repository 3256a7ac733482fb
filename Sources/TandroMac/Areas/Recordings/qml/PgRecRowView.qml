import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// One recording of the table: the creator's initials, the topic with its day, meeting number and
// length, and its star, copy-link, open and move-to-Trash controls.
Rectangle {
    id: root

    required property var hub
    required property string id
    required property string topic
    required property string creatorName
    required property string day
    required property string duration
    required property string meetingNumber
    required property string initials
    required property bool starred
    required property bool mine
    required property int playState

    objectName: "recRow_" + id
    height: 56
    radius: 8
    color: hover.hovered ? (ShThemeState.dark ? TdxTheme.rgb(0x2C2D30) : TdxTheme.rgb(0xF5F6F8)) : "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: topic

    HoverHandler { id: hover }
    TapHandler { onDoubleTapped: root.hub.activate(root.id) }

    Row {
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 12
        Rectangle {
            width: 32; height: 32; radius: 16
            color: ShThemeState.dark ? TdxTheme.rgb(0x2F3B55) : TdxTheme.rgb(0xDCE8FF)
            Text {
                anchors.centerIn: parent
                text: root.initials
                font: PgLook.font(12, 600)
                color: TdxTheme.mode(0x16141F)
            }
        }
        Column {
            spacing: 2
            Text {
                text: root.topic
                font: PgLook.font(14, 600)
                color: TdxTheme.mode(0x16141F)
            }
            Text {
                text: [root.creatorName, root.day, root.meetingNumber, root.duration].filter(s => s.length > 0).join("  \u00B7  ")
                font: PgLook.font(12, 400)
                color: TdxTheme.mode(0x6E7681)
            }
        }
    }

    Row {
        anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
        spacing: 6
        PgRecButton {
            objectName: "recStar_" + root.id
            label: root.starred ? qsTr("Unstar") : qsTr("Star")
            onClicked: root.hub.setStarred(root.id, !root.starred)
        }
        PgRecButton {
            label: qsTr("Copy link")
            onClicked: root.hub.copyLink(root.id)
        }
        PgRecButton {
            objectName: "recOpen_" + root.id
            label: root.playState === 0 ? qsTr("Play") : qsTr("Open")
            onClicked: root.hub.activate(root.id)
        }
        PgRecButton {
            objectName: "recDelete_" + root.id
            label: qsTr("Move to Trash")
            enabled: root.mine || root.hub.admin
            ToolTip.text: enabled ? "" : qsTr("Only the recording's owner or an academy admin can delete it")
            ToolTip.visible: !enabled && hovered
            onClicked: root.hub.trashAct(root.id, 2)
        }
    }
}
