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
        color: PgContactsModel.infoError ? PgPal.c(0xFFE8E8) : PgPal.c(0xECEBFF)
        PgText {
            id: infoText
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 48
            wrapMode: Text.Wrap
            text: PgContactsModel.infoMsg
            size: 13.5
            weight: 400
            rgb: 0x16141F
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
            contentItem: PgIcon { glyph: 0xE711; size: 11; rgb: 0x4B4860 }
        }
    }

    PgText {
        visible: root.c.userId === undefined
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 320)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("View contact info by clicking a contact in the left panel.")
        size: 14
        weight: 400
        rgb: 0x6E7680
    }

    Column {
        visible: root.c.userId !== undefined
        anchors.horizontalCenter: parent.horizontalCenter
        y: 90
        width: Math.min(parent.width - 48, 420)
        spacing: 8
        PgContactAvatar { anchors.horizontalCenter: parent.horizontalCenter; name: root.c.name || ""; size: 88 }
        PgText { objectName: "contactName"; anchors.horizontalCenter: parent.horizontalCenter; text: root.c.name || ""; size: 22; weight: 700; rgb: 0x16141F }
        PgText { visible: (root.c.roleLabel || "").length > 0; anchors.horizontalCenter: parent.horizontalCenter; text: root.c.roleLabel || ""; size: 14; weight: 400; rgb: 0x4B4860 }
        PgText { visible: (root.c.department || "").length > 0; anchors.horizontalCenter: parent.horizontalCenter; text: root.c.department || ""; size: 14; weight: 400; rgb: 0x6E7680 }
        Row {
            visible: !root.c.self
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            PgContactsButton { objectName: "contactChat"; label: qsTr("Chat"); onClicked: PgContactsModel.chatNow(root.c.userId) }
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
                contentItem: PgIcon { glyph: root.c.starred ? 0xE735 : 0xE734; size: 16; rgb: root.c.starred ? 0xF5B82E : 0x4B4860 }
            }
        }
        Rectangle { visible: (root.c.email || "").length > 0; width: parent.width; height: 1; color: PgPal.c(0xDFE3E8) }
        PgText { visible: (root.c.email || "").length > 0; text: qsTr("Email"); size: 12.5; weight: 600; rgb: 0x4B4860 }
        PgText { objectName: "contactEmail"; visible: (root.c.email || "").length > 0; text: root.c.email || ""; size: 14; weight: 400; rgb: 0x16141F }
    }
}
