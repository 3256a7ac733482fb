import QtQuick
import Tandro.Pages
import Tandro.Whiteboard

// The rail's Whiteboards page: the open board's editor, or the board list.
Rectangle {
    id: root
    objectName: "wbPage"
    color: PgPal.c(0xFFFFFE)
    PgWbPage { id: pageModel }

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
}
