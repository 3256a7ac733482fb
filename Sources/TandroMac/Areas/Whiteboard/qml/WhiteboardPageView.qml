import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// The rail's Whiteboards page: the open board's editor, or the board list, with the outcome of
// the last board action over either.
Rectangle {
    id: root
    objectName: "wbPage"
    color: TdxRoles.pageFill
    PgWbPage { id: pageModel; store: PgWbStore }

    Loader {
        anchors.fill: parent
        sourceComponent: pageModel.editorOpen ? editorView : listView
    }
    Component {
        id: editorView
        PgWbEditorView {}
    }
    Component {
        id: listView
        PgWbListView { page: pageModel }
    }

    // Holds no pointer handler, so clicks under it reach the page.
    Rectangle {
        readonly property bool ok: pageModel.pageToastOk
        objectName: "wbPageToast"
        visible: pageModel.pageToast.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height - 72
        width: pageToastText.width + 32
        height: pageToastText.implicitHeight + 18
        radius: 8
        color: ok ? TdxRoles.noticeFill : TdxRoles.noticeFailedFill
        Text {
            id: pageToastText
            x: 16
            y: 9
            width: Math.min(implicitWidth, 520 - 32)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: pageModel.pageToast
            font: TdxTheme.font(13)
            color: parent.ok ? TdxRoles.noticeInk : TdxRoles.noticeFailedInk
        }
    }
}
