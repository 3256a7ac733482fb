import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// The settings window's whole content: a rule, the navigation column and the page host. A
// change of colour mode rebuilds it, so no page keeps colours of the other mode. Where no
// window manager frames the window, it draws its own title and close button above.
Rectangle {
    id: root

    // pal() is a call: reading isDark makes the colour follow a change of mode.
    color: StC.isDark ? TdxRoles.panelFill : TdxRoles.panelFill
    focus: true
    Keys.onEscapePressed: StWindowController.escape()

    Item {
        id: strip
        objectName: "settingsTitleStrip"
        visible: !StWindowController.framed
        width: parent.width
        height: visible ? StWindowController.stripHeight : 0
        StText {
            anchors.centerIn: parent
            text: qsTr("Settings")
            size: 13
            font.weight: Font.DemiBold
        }
        StSmallButton {
            objectName: "settingsClose"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 28
            activeFocusOnTab: false
            text: qsTr("Close Settings")
            contentItem: Item { ShSymbol { anchors.centerIn: parent; name: "xmark"; size: 11; color: TdxRoles.pageInk } }
            onClicked: StWindowController.close()
        }
    }

    Loader {
        id: content
        objectName: StC.isDark ? "st-dark" : "st-light"
        y: strip.height
        width: parent.width
        height: parent.height - strip.height
        focus: true
        sourceComponent: StC.isDark ? darkContent : lightContent
    }
    Component { id: lightContent; StRootContent {} }
    Component { id: darkContent; StRootContent {} }
}
