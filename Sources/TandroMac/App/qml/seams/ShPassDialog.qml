import QtQuick
import Tandro.ShellKit

// The meeting passcode dialog; the home model opens it once joining asks for a passcode.
Rectangle {
    color: TdxRoles.dialogScrim

    MouseArea {
        anchors.fill: parent
    }
}
