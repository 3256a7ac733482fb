import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// An initials avatar: the name's palette colour in a circle with its initials in white.
Item {
    id: root

    required property string name
    required property real size

    implicitWidth: size
    implicitHeight: size
    Accessible.name: name

    ShRoundFill {
        anchors.fill: parent
        radius: width / 2
        color: PgLook.avatarFill(root.name)
    }

    Text {
        anchors.centerIn: parent
        text: PgAvatarKit.initials(root.name)
        font: PgLook.avatarFont(root.size)
        color: PgLook.primaryInk()
    }
}
