import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// A settings text in the system font: one line cut at the end, or wrapped over as many as needed.
Text {
    property real size: 14
    property bool wrap: false

    font.pixelSize: size
    color: TdxRoles.pageInk
    wrapMode: wrap ? Text.WordWrap : Text.NoWrap
    elide: wrap ? Text.ElideNone : Text.ElideRight
    maximumLineCount: wrap ? 1000 : 1
}
