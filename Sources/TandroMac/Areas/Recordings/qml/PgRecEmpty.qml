import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// An empty list's note: a title and one line under it.
Column {
    id: root

    required property string title
    required property string line

    spacing: 6
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.title
        font: PgLook.font(16, 600)
        color: TdxRoles.pageInk
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.line
        font: PgLook.font(13, 400)
        color: TdxRoles.pageSecondInk
    }
}
