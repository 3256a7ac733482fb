import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The centred symbol, title and subtitle that stand in the list's place when it has no rows.
Column {
    id: root
    required property string sym
    required property string title
    required property string sub

    topPadding: 56
    bottomPadding: 24
    spacing: 8
    // The disc, with 8 below it before the title.
    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 72
        height: 80
        ShRoundFill {
            width: 72
            height: 72
            radius: 36
            color: TdxRoles.pageLilacFill
            ShSymbol {
                objectName: "taskEmptySym"
                anchors.centerIn: parent
                name: root.sym
                size: 30
                color: TdxRoles.pageAccent
            }
        }
    }
    Text {
        objectName: "taskEmptyTitle"
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.title
        font: PgLook.font(17, 600)
        color: TdxRoles.pageInk
    }
    Text {
        objectName: "taskEmptySub"
        visible: root.sub.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(420, root.width)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.sub
        font: PgLook.font(13, 400)
        color: TdxRoles.taskMutedInk
    }
}
