import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The red unread figure: a dot for unread without a count, else the count (99 and more as
// "99+") on a capsule.
Rectangle {
    id: root

    required property int n

    objectName: "chatBadge"
    width: n < 0 ? 8 : Math.max(18, figure.implicitWidth + 10)
    height: n < 0 ? 8 : 18
    radius: height / 2
    color: TdxRoles.pageAlert
    Accessible.role: Accessible.StaticText
    // A dot has no figure to read out.
    Accessible.name: root.n < 0 ? qsTr("Unread") : figure.text

    Text {
        id: figure
        anchors.centerIn: parent
        visible: root.n >= 0
        text: root.n >= 99 ? "99+" : String(root.n)
        color: "white"
        font: PgLook.font(11, 700)
    }
}
