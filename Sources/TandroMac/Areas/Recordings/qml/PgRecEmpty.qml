import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// An empty list's note: a title and, when there is one, a line under it that wraps, never wider
// than a comfortable reading width. It keeps its own room above and below, so it sits alike
// under a pane's title, a table's header or the Trash's note.
Column {
    id: root

    required property string title
    required property string line

    width: parent ? parent.width : 420
    spacing: 6
    topPadding: 56
    bottomPadding: 24
    Text {
        objectName: "emptyTitle"
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.title
        font: PgLook.font(16, 600)
        color: TdxRoles.pageInk
    }
    Text {
        objectName: "emptyLine"
        visible: root.line.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(420, root.width)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.line
        font: PgLook.font(13, 400)
        color: TdxRoles.pageSecondInk
    }
}
