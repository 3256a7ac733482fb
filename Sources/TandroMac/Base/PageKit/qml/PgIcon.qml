import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A page icon by its code, drawn from the app's icon set at a point size, in page ink unless
// given a role as `color`.
Item {
    id: root

    required property int glyph
    required property real size
    property alias color: symbol.color

    implicitWidth: symbol.implicitWidth
    implicitHeight: symbol.implicitHeight
    Accessible.ignored: true

    ShSymbol {
        id: symbol
        anchors.centerIn: parent
        name: PgGlyph.symbol(root.glyph)
        size: root.size
        color: TdxRoles.pageInk
    }
}
