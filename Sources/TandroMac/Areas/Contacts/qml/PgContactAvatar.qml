import QtQuick
import Tandro.Pages
import Tandro.Contacts

// A person's round initials badge.
Rectangle {
    required property string name
    required property real size

    width: size
    height: size
    radius: size / 2
    color: PgPal.avatarFill()
    Accessible.ignored: true
    Text {
        anchors.centerIn: parent
        text: PgContactsModel.initials(parent.name)
        font: PgLook.font(parent.size * 0.4, 600)
        color: PgPal.avatarInk()
    }
}
