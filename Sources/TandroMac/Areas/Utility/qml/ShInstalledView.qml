import QtQuick
import Tandro.ShellKit
import Tandro.Utility

// The greeting after an install: the version now running, a link to the website and Done.
Rectangle {
    id: view
    objectName: "installedView"

    required property string version
    property bool dark: false
    readonly property color ink: TdxRoles.pageInk

    width: 379
    height: 196
    color: TdxRoles.panelFill
    // Without a window manager nothing frames the window: its own edge keeps it apart from
    // a main window of the same fill behind it.
    border.width: 1
    border.color: TdxRoles.panelEdge
    focus: true
    Keys.onReturnPressed: ShUtilityActions.closeInstalled()
    Keys.onEnterPressed: ShUtilityActions.closeInstalled()

    Column {
        x: 31
        y: 18
        width: parent.width - 62
        Text {
            width: parent.width
            text: qsTr("The installation was successful")
            wrapMode: Text.Wrap
            font: TdxTheme.font(20, Font.Bold)
            color: view.ink
        }
        Text {
            objectName: "installedVersion"
            topPadding: 14
            leftPadding: 2
            width: parent.width
            text: qsTr("You are on the version ") + view.version + "."
            wrapMode: Text.Wrap
            font: TdxTheme.font(14)
            color: view.ink
        }
        Item {
            width: 1
            height: 12
        }
        Row {
            objectName: "installedSite"
            x: 2
            spacing: 8
            Accessible.role: Accessible.Link
            Accessible.name: link.text
            Text {
                id: link
                text: qsTr("Discover what's new")
                font.pixelSize: 14
                font.underline: true
                color: view.ink
            }
            ShIcon {
                anchors.verticalCenter: parent.verticalCenter
                code: 0xE8A7
                size: 12
                color: view.ink
            }
            TapHandler {
                onTapped: ShUtilityActions.openSite()
            }
        }
    }
    ShVeilButtonStyle {
        objectName: "installedDone"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 31
        radius: 6
        veil: view.dark ? "white" : "black"
        pressedVeil: null
        hover: 0.07
        press: 0.14
        disabledOpacity: 0.4
        Accessible.name: qsTr("Done")
        contentItem: Rectangle {
            implicitWidth: 63
            implicitHeight: 29
            radius: 6
            color: TdxTheme.brand
            Text {
                anchors.centerIn: parent
                text: qsTr("Done")
                font: TdxTheme.font(14)
                color: "white"
            }
        }
        onClicked: ShUtilityActions.closeInstalled()
    }
}
