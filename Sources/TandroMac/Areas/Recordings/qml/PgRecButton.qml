import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The page's flat text button; a checked one (the button's own flag) is drawn as the chosen chip.
PgFlatStyle {
    id: root

    required property string label

    radius: 6
    fill: checked ? (ShThemeState.dark ? TdxTheme.rgb(0x2F3B55) : TdxTheme.rgb(0xDCE8FF))
                  : (ShThemeState.dark ? TdxTheme.rgb(0x2C2D30) : TdxTheme.rgb(0xF1F2F5))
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
