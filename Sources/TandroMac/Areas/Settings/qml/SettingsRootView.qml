import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// The settings window's whole content: a rule, the navigation column and the page host. A
// change of colour mode rebuilds it, so no page keeps colours of the other mode.
Rectangle {
    id: root

    // pal() is a call: reading isDark makes the colour follow a change of mode.
    color: StC.isDark ? TdxRoles.panelFill : TdxRoles.panelFill
    focus: true
    Keys.onEscapePressed: StWindowController.escape()

    Loader {
        id: content
        objectName: StC.isDark ? "st-dark" : "st-light"
        anchors.fill: parent
        focus: true
        sourceComponent: StC.isDark ? darkContent : lightContent
    }
    Component { id: lightContent; StRootContent {} }
    Component { id: darkContent; StRootContent {} }
}
