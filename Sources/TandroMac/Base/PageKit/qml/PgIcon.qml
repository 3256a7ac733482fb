import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A page icon by its code, drawn from the app's icon set at a point size in a colour: a role
// given as `color`, or a page colour number as `rgb`.
Item {
    id: root

    required property int glyph
    required property real size
    property int rgb
    property alias color: symbol.color

    implicitWidth: symbol.implicitWidth
    implicitHeight: symbol.implicitHeight
    Accessible.ignored: true

    ShSymbol {
        id: symbol
        anchors.centerIn: parent
        name: PgGlyph.symbol(root.glyph)
        size: root.size
        color: PgPal.c(root.rgb)
    }
}
