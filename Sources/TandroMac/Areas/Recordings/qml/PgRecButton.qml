import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The page's flat text button; a checked one is drawn as the chosen chip.
PgFlatStyle {
    id: root

    required property string label
    property bool checked: false

    radius: 6
    fill: checked ? TdxTheme.mode(0xDCE8FF) : TdxTheme.mode(0xF1F2F5)
    topPadding: 5
    bottomPadding: 6
    leftPadding: 12
    rightPadding: 12
    Accessible.name: label
    contentItem: Text {
        text: root.label
        font: PgLook.font(13, root.checked ? 600 : 400)
        color: TdxTheme.mode(0x16141F)
    }
}
