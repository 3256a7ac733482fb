import QtQuick
import Tandro.ShellKit

// An icon by its glyph code, drawn from the app's icon set at a point size; the muted ink
// unless the caller gives a colour.
Item {
    id: root

    required property int code
    required property real size
    property color color: TdxTheme.mutedInk

    implicitWidth: symbol.implicitWidth
    implicitHeight: symbol.implicitHeight
    Accessible.ignored: true

    ShSymbol {
        id: symbol
        anchors.centerIn: parent
        name: ShGlyph.symbol(root.code)
        size: root.size
        color: root.color
    }
}
