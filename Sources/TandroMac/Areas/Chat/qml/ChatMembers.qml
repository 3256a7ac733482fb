import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The members of the open meeting chat: the service's count and each member with the guest
// and host marks, or the load's error.
ShFitPopup {
    id: root
    objectName: "chatMembers"
    width: 304
    // 12 around the card; 6 above and below and 4 beside inside it.
    topPadding: 18
    bottomPadding: 18
    leftPadding: 16
    rightPadding: 16
    property string error: ""
    property int count: 0
    property var members: []

    background: Rectangle {
        color: TdxRoles.panelFill
        border.color: TdxRoles.pageLine
        radius: 8
    }
    Connections {
        target: PgChatModel
        function onMembersLoaded(error, count, members) {
            root.error = error
            root.count = count
            root.members = members
            root.open()
        }
    }
    Column {
        width: 272
        spacing: 2
        PgText {
            visible: root.error.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.error
            size: 13
            color: TdxRoles.chatSecondInk
            weight: 400
        }
        PgText {
            visible: root.error.length === 0
            text: qsTr("Members (%1)").arg(root.count)
            size: 13
            color: TdxRoles.chatSecondInk
            weight: 600
        }
        ListView {
            visible: root.error.length === 0
            width: parent.width
            height: Math.min(contentHeight + 6, 360)
            topMargin: 6
            clip: true
            spacing: 4
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            model: root.members
            delegate: Row {
                id: member
                required property var modelData
                spacing: 8
                PgAvatar {
                    name: member.modelData.name
                    size: 28
                }
                PgText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 150)
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: member.modelData.name
                    size: 13.5
                    color: TdxRoles.chatInk
                    weight: 400
                }
                ChatGuestPill {
                    visible: member.modelData.guest
                    anchors.verticalCenter: parent.verticalCenter
                }
                PgText {
                    visible: member.modelData.host
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Host")
                    size: 12
                    color: TdxRoles.chatSecondInk
                    weight: 400
                }
            }
        }
    }
}
