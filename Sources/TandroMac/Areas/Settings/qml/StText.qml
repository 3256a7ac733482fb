import QtQuick
import Tandro.Settings

// A settings text in the system font: one line cut at the end, or wrapped over as many as needed.
Text {
    property real size: 14
    property int rgb: 0x16141F
    property bool wrap: false

    font.pixelSize: size
    color: StC.pal(rgb)
    wrapMode: wrap ? Text.WordWrap : Text.NoWrap
    elide: wrap ? Text.ElideNone : Text.ElideRight
    maximumLineCount: wrap ? 1000 : 1
}
