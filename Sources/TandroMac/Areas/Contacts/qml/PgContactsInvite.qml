import QtQuick
import QtQuick.Controls
import Tandro.Pages
import Tandro.Contacts

// The form that invites a new teacher (or, for the owner, an admin) by e-mail.
Column {
    id: root
    objectName: "contactsInviteForm"

    signal close

    readonly property PgContactsInviteForm form: PgContactsInviteForm {
        onClose: root.close()
    }

    padding: 24
    spacing: 14
    Keys.onEscapePressed: root.close()

    PgText { text: qsTr("Invite a teacher"); size: 20; weight: 600; rgb: 0x16141F }
    Column {
        width: 380
        spacing: 4
        PgText { text: qsTr("Email"); size: 13; weight: 600; rgb: 0x4B4860 }
        PgContactsField {
            objectName: "inviteEmail"
            width: parent.width
            placeholderText: "name@school.edu"
            text: root.form.email
            onTextEdited: root.form.email = text
            onAccepted: root.form.submit()
            Accessible.name: qsTr("Email")
        }
        PgText { topPadding: 8; text: qsTr("Role"); size: 13; weight: 600; rgb: 0x4B4860 }
        ComboBox {
            objectName: "inviteRole"
            width: 200
            model: root.form.roles
            currentIndex: root.form.roleIndex
            onActivated: index => root.form.roleIndex = index
            Accessible.name: qsTr("Role")
        }
        PgText {
            topPadding: 8
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("You get a one-time invite link to send yourself (WhatsApp, email).")
            size: 13
            weight: 400
            rgb: 0x6E7680
        }
        Text {
            objectName: "inviteError"
            visible: root.form.err.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: root.form.err
            font: PgLook.font(13, 400)
            color: PgPal.c2(0xC22826, 0xFFAAA3)
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 24
        spacing: 8
        PgContactsButton {
            objectName: "inviteCreate"
            label: qsTr("Create invite")
            primary: true
            onClicked: root.form.submit()
        }
        PgContactsButton {
            objectName: "inviteCancel"
            label: qsTr("Cancel")
            onClicked: root.close()
        }
    }
}
