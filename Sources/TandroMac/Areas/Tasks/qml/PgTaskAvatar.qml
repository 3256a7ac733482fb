import QtQuick
import Tandro.ShellKit
import Tandro.Tasks

// A person's initials in white on a circle of the colour their name hashes to.
Item {
    id: root
    required property string name
    required property real side

    implicitWidth: side
    implicitHeight: side
    Accessible.ignored: true

    ShRoundFill {
        anchors.fill: parent
        radius: width / 2
        color: PgTaskDV.avatarFill(root.name)
    }
    Text {
        anchors.centerIn: parent
        text: PgTaskDV.initials(root.name)
        font: PgTaskDV.avatarFont(root.side)
        color: TdxTheme.brandInk
    }
}
