import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// The editor's canvas with the inline text editor over a sticky note or a text element.
PgWbCanvasItem {
    id: canvas
    objectName: "wbCanvas"
    dark: PgPal.isDark

    Rectangle {
        id: frame
        visible: canvas.editorOpen
        x: canvas.editorRect.x
        y: canvas.editorRect.y
        width: canvas.editorSticky ? canvas.editorRect.width
                                   : Math.max(canvas.editorRect.width, edit.contentWidth + 4 * canvas.editorZoom + 10)
        height: canvas.editorSticky ? canvas.editorRect.height
                                    : Math.max(canvas.editorRect.height, edit.contentHeight + 2 * canvas.editorZoom + 4)
        color: canvas.editorFill
        border.width: canvas.editorSticky ? 0 : 1
        border.color: TdxTheme.brand
        radius: 2

        TextEdit {
            id: edit
            objectName: "wbTextEditor"
            anchors.fill: parent
            anchors.leftMargin: canvas.editorSticky ? Math.max(12 * canvas.editorZoom - 5, 0) : 2 * canvas.editorZoom
            anchors.rightMargin: anchors.leftMargin
            anchors.topMargin: canvas.editorSticky ? 12 * canvas.editorZoom : canvas.editorZoom
            textFormat: TextEdit.PlainText
            wrapMode: canvas.editorSticky ? TextEdit.Wrap : TextEdit.NoWrap
            horizontalAlignment: canvas.editorSticky ? TextEdit.AlignHCenter : TextEdit.AlignLeft
            font.pixelSize: canvas.editorFontPx
            color: canvas.editorInk
            selectByMouse: true
            Accessible.name: canvas.editorSticky ? "Sticky note text" : "Text"
            onTextChanged: canvas.editorText = text
            // Escape ends the edit even where the window binds Escape itself (the meeting's).
            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
            Keys.onEscapePressed: canvas.commitEdit()
            Keys.onReturnPressed: event => {
                if (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier))
                    canvas.commitEdit();
                else
                    event.accepted = false;
            }
            onActiveFocusChanged: if (!activeFocus && canvas.editorOpen) Qt.callLater(canvas.commitEdit)

            Text {
                visible: edit.text.length === 0 && !canvas.editorSticky
                text: "Type something"
                font: edit.font
                color: TdxRoles.wbHintInk
            }
        }
    }

    Connections {
        target: canvas
        function onEditorChanged() {
            if (!canvas.editorOpen) {
                // The hidden field would keep the keys; they belong to the board again.
                if (edit.activeFocus) {
                    edit.focus = false;
                    canvas.forceActiveFocus();
                }
                return;
            }
            edit.text = canvas.editorStart;
            edit.forceActiveFocus();
            edit.selectAll();
        }
    }
}
