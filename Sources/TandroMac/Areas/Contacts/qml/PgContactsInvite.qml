import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Contacts

// The form that invites a new teacher (or, for the owner, an admin) by e-mail.
Column {
    id: root
    objectName: "contactsInviteForm"

    signal close

    readonly property PgContactsInviteForm form: PgContactsInviteForm {
        contacts: PgContactsModel
        onClose: root.close()
    }

    padding: 24
    spacing: 14
    Keys.onEscapePressed: root.close()

    Text { text: qsTr("Invite a teacher"); font: PgLook.font(20, 600); color: TdxRoles.pageInk }
    Column {
        width: 380
        spacing: 4
        Text { text: qsTr("Email"); font: PgLook.font(13, 600); color: TdxRoles.pageMutedInk }
        PgContactsField {
            objectName: "inviteEmail"
            width: parent.width
            placeholderText: "name@school.edu"
            text: root.form.email
            onTextEdited: root.form.email = text
            onAccepted: root.form.submit()
            Accessible.name: qsTr("Email")
        }
        Text { topPadding: 8; text: qsTr("Role"); font: PgLook.font(13, 600); color: TdxRoles.pageMutedInk }
        ComboBox {
            objectName: "inviteRole"
            width: 200
            model: root.form.roles
            currentIndex: root.form.roleIndex
            onActivated: index => root.form.roleIndex = index
            Accessible.name: qsTr("Role")
        }
        Text {
            topPadding: 8
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("You get a one-time invite link to send yourself (WhatsApp, email).")
            font: PgLook.font(13, 400)
            color: TdxRoles.pageHintInk
        }
        Text {
            objectName: "inviteError"
            visible: root.form.err.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: root.form.err
            font: PgLook.font(13, 400)
            color: TdxRoles.pageErrorInk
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
