import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Help

// The assistant's own window while a meeting runs: the panel inside a margin, on the window's
// fill. Its conversation goes with the window.
Rectangle {
    id: root
    objectName: "helpWindow"
    // Handed in by the window host; the palette reads the mode itself.
    property bool dark: false

    color: TdxRoles.windowFill

    ShHelpPanel {
        objectName: "helpWindowPanel"
        anchors.fill: parent
        anchors.margins: 10
        context: "meeting"
        focusOnAppear: true
    }
}
