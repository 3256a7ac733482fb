import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Join

// A heading of a pre-join menu, lined up with the row titles.
Item {
    id: root

    required property string title

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 34 + 18
    implicitHeight: 24

    Text {
        id: label
        x: 34
        width: parent.width - 34 - 18
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        elide: Text.ElideRight
        font: TdxTheme.font(12)
        color: MtJoinLook.menuHeader
    }
}
