import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// A transcript as selectable paragraphs, laid out right to left when it is mostly Arabic script.
Column {
    id: root

    required property string text

    readonly property bool rtl: PgRecK.mostlyRtl(text)
    objectName: "recTranscriptText"
    spacing: 12
    LayoutMirroring.enabled: rtl
    LayoutMirroring.childrenInherit: true
    Repeater {
        model: PgRecK.paragraphs(root.text)
        TextEdit {
            required property string modelData
            width: root.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            horizontalAlignment: TextEdit.AlignLeft
            text: modelData
            font: PgLook.font(14, 400)
            color: TdxRoles.pageInk
        }
    }
}
