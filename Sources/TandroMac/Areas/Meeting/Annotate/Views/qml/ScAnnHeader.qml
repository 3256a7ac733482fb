import QtQuick
import Tandro.ShellKit

// A section title of an annotation panel.
Item {
    id: header
    required property string title
    property real gap: 0
    width: label.implicitWidth
    height: gap + label.implicitHeight + 6

    Text {
        id: label
        y: header.gap
        text: header.title
        color: TdxRoles.mtLabel
        font: TdxTheme.font(12, Font.Normal)
    }
}
