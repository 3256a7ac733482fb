import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The page's flat text button; a checked one (the button's own flag) is drawn as the chosen chip.
PgFlatStyle {
    id: root

    required property string label

    radius: 6
    fill: checked ? TdxRoles.toggledButton
                  : TdxRoles.quietButton
    topPadding: 5
    bottomPadding: 6
    leftPadding: 12
    rightPadding: 12
    Accessible.name: label
    contentItem: Text {
        text: root.label
        font: PgLook.font(13, root.checked ? 600 : 400)
        color: TdxRoles.pageInk
    }
}
