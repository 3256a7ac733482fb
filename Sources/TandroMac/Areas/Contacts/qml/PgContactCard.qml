import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Contacts

// The chosen person's card: avatar, name, role, department and e-mail, with Chat, Meet and the
// star for anyone but oneself; the info bar along the top.
Item {
    id: root
    objectName: "contactCard"

    readonly property var c: PgContactsModel.selected

    Rectangle {
        id: bar
        objectName: "contactsInfo"
        visible: PgContactsModel.infoOpen
        x: 16
        y: 12
        width: parent.width - 32
        height: visible ? infoText.implicitHeight + 16 : 0
        radius: 6
        color: PgContactsModel.infoError ? TdxRoles.errorNoticeFill : TdxRoles.infoNoticeFill
        Text {
            id: infoText
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 48
            wrapMode: Text.Wrap
            text: PgContactsModel.infoMsg
            font: PgLook.font(13.5, 400)
            color: TdxRoles.pageInk
        }
        PgFlatStyle {
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            radius: 4
            fill: "transparent"
            implicitWidth: 24
            implicitHeight: 24
            Accessible.name: qsTr("Close")
            onClicked: PgContactsModel.infoOpen = false
            contentItem: Item {
                implicitWidth: closeGlyph.implicitWidth
                implicitHeight: closeGlyph.implicitHeight
                Accessible.ignored: true
                ShSymbol {
                    id: closeGlyph
                    anchors.centerIn: parent
                    name: PgGlyph.symbol(0xE711)
                    size: 11
                    color: TdxRoles.pageMutedInk
                }
            }
        }
    }

    Text {
        visible: root.c.userId === ""
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 320)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("View contact info by clicking a contact in the left panel.")
        font: PgLook.font(14, 400)
        color: TdxRoles.pageHintInk
    }

    Column {
        visible: root.c.userId !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        y: 90
        width: Math.min(parent.width - 48, 420)
        spacing: 8
        PgContactAvatar { anchors.horizontalCenter: parent.horizontalCenter; name: root.c.name || ""; size: 88 }
        Text { objectName: "contactName"; anchors.horizontalCenter: parent.horizontalCenter; text: root.c.name || ""; font: PgLook.font(22, 700); color: TdxRoles.pageInk }
        Text { visible: (root.c.roleLabel || "").length > 0; anchors.horizontalCenter: parent.horizontalCenter; text: root.c.roleLabel || ""; font: PgLook.font(14, 400); color: TdxRoles.pageMutedInk }
        Text { visible: (root.c.department || "").length > 0; anchors.horizontalCenter: parent.horizontalCenter; text: root.c.department || ""; font: PgLook.font(14, 400); color: TdxRoles.pageHintInk }
        Row {
            visible: !PgContactsModel.selectedIsSelf
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            PgContactsButton { objectName: "contactChat"; visible: root.c.chattable; label: qsTr("Chat"); onClicked: PgContactsModel.chatNow(root.c.userId) }
            PgContactsButton { objectName: "contactMeet"; label: qsTr("Meet"); primary: true; onClicked: PgContactsModel.meetNow(root.c.userId) }
            PgFlatStyle {
                objectName: "contactStar"
                radius: 16
                fill: "transparent"
                implicitWidth: 32
                implicitHeight: 32
                ToolTip.text: root.c.starred ? qsTr("Remove from starred") : qsTr("Star this contact")
                ToolTip.visible: hovered
                Accessible.name: ToolTip.text
                onClicked: PgContactsModel.star(root.c.userId)
                contentItem: Item {
                    implicitWidth: starGlyph.implicitWidth
                    implicitHeight: starGlyph.implicitHeight
                    Accessible.ignored: true
                    ShSymbol {
                        id: starGlyph
                        anchors.centerIn: parent
                        name: PgGlyph.symbol(root.c.starred ? 0xE735 : 0xE734)
                        size: 16
                        color: root.c.starred ? TdxRoles.contactStarMark : TdxRoles.pageMutedInk
                    }
                }
            }
        }
        Rectangle { visible: (root.c.email || "").length > 0; width: parent.width; height: 1; color: TdxRoles.pageLine }
        Text { visible: (root.c.email || "").length > 0; text: qsTr("Email"); font: PgLook.font(12.5, 600); color: TdxRoles.pageMutedInk }
        Text { objectName: "contactEmail"; visible: (root.c.email || "").length > 0; text: root.c.email || ""; font: PgLook.font(14, 400); color: TdxRoles.pageInk }
    }
}
