import QtQuick
import Tandro.ShellKit

// Said in place of a view this version does not have.
Item {
    id: root

    required property string title

    Accessible.role: Accessible.StaticText
    Accessible.name: root.title + ". " + note.text

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 8

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            font: TdxTheme.font(17, Font.DemiBold)
            color: TdxTheme.primaryInk
        }
        Text {
            id: note
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("This page is not available in this version of Tandro.")
            font: TdxTheme.font(13)
            color: TdxTheme.mutedInk
        }
    }
}
