import QtQuick
import Tandro.ShellKit

// The meeting passcode dialog; the home model opens it once joining asks for a passcode.
Rectangle {
    color: TdxTheme.argb(0x66000000)

    MouseArea {
        anchors.fill: parent
    }
}
