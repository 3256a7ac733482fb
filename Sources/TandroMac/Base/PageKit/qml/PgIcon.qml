import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A page icon by its code, drawn from the app's icon set at a point size in a page colour.
Item {
    id: root

    required property int glyph
    required property real size
    required property int rgb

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
