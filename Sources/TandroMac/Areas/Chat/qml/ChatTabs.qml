import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The tab bar of an academy's meeting chat: "Chat" and "Resources", and for owners and admins
// the switch that shows what others sent privately during the meeting.
Item {
    id: root

    objectName: "chatTabs"
    implicitHeight: 40

    component Tab: Column {
        id: tab
        required property int index
        required property int glyph
        required property string title
        readonly property bool on: PgChatModel.tab === index
        height: root.height
        PgFlatStyle {
            objectName: "chatTab-" + tab.index
            height: tab.height - 2
            radius: 4
            fill: "transparent"
            leftPadding: 4
            rightPadding: 4
            text: tab.title
            Accessible.role: Accessible.PageTab
            Accessible.name: tab.title
            Accessible.selected: tab.on
            onClicked: PgChatModel.tab = tab.index
            contentItem: Row {
                spacing: 7
                PgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: tab.glyph
                    size: 14
                    color: tab.on ? TdxRoles.chatInk : TdxRoles.chatSecondInk
                }
                PgText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: tab.title
                    size: 14
                    color: tab.on ? TdxRoles.chatInk : TdxRoles.chatSecondInk
                    weight: 400
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 2
            color: tab.on ? TdxRoles.chatAccent : "transparent"
        }
    }

    Row {
        x: 24
        height: parent.height
        spacing: 18
        Tab {
            index: 0
            glyph: 0xE8BD
            title: qsTr("Chat")
        }
        Tab {
            objectName: "chatResourcesTab"
            index: 1
            glyph: 0xE8A5
            title: qsTr("Resources")
        }
    }

    // Owners and admins may read what others sent privately in the meeting.
    PgFlatCheck {
        id: privateSwitch
        objectName: "chatShowPrivate"
        visible: PgChatModel.manages && PgChatModel.tab === 0
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        radius: 8
        fill: "transparent"
        leftPadding: 6
        rightPadding: 6
        topPadding: 2
        bottomPadding: 2
        text: qsTr("Show private messages")
        isOn: PgChatModel.showPrivate
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Private messages sent during the meeting. Only academy owners and admins can see them.")
        onFlip: PgChatModel.togglePrivate()
        contentItem: Row {
            spacing: 6
            PgIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: PgChatModel.showPrivate ? 0xE73A : 0xE739
                size: 13
                color: PgChatModel.showPrivate ? TdxRoles.chatAccent : TdxRoles.chatSecondInk
            }
            PgText {
                anchors.verticalCenter: parent.verticalCenter
                text: privateSwitch.text
                size: 12
                color: TdxRoles.chatSecondInk
                weight: 400
            }
        }
    }
}
