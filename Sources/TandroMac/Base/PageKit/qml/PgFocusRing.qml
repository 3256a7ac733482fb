import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The ring around the row under the keyboard cursor; it never takes the mouse.
ShRoundFill {
    required property bool on

    edge: PgLook.focusRing()
    edgeWidth: 2
    opacity: on ? 1 : 0
}
