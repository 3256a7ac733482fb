import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home

// The header strip of the shell's dialog cards: the logo and the app's name on the leading side,
// a close button at the trailing end. The card sets the bar's height and decides what closing means.
Item {
    id: bar

    required property real logo
    required property real leading
    required property real gap
    // The card's corner radius, so the fill keeps inside its rounded top corners; 0 for none.
    property real cornerRadius: 0

    signal close()

    readonly property shJoinColors c: ShJoinLook.colors()
    readonly property shJoinSizes s: ShJoinLook.sizes

    implicitWidth: nameRow.implicitWidth + bar.leading + s.barClose

    Item {
        anchors.fill: parent
        clip: true

        ShRoundFill {
            width: parent.width
            height: bar.height + bar.cornerRadius
            radius: bar.cornerRadius
            color: bar.c.barFill
        }
    }

    Row {
        id: nameRow
        x: bar.leading
        anchors.verticalCenter: parent.verticalCenter
        spacing: bar.gap

        ShLogoView {
            anchors.verticalCenter: parent.verticalCenter
            size: bar.logo
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Tandro"
            font: TdxTheme.font(bar.s.barFont)
            color: bar.c.barInk
        }
    }

    ShVeilButtonStyle {
        id: closeButton
        anchors.right: parent.right
        width: bar.s.barClose
        height: bar.height
        radius: 0
        veil: bar.c.veil
        pressedVeil: null
        hover: 0.07
        press: 0.14
        disabledOpacity: 0.4
        ToolTip.text: "Close"
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        Accessible.name: "Close"
        Accessible.role: Accessible.Button
        onClicked: bar.close()

        contentItem: Item {
            implicitWidth: closeButton.width
            implicitHeight: closeButton.height
            ShIcon {
                anchors.centerIn: parent
                code: 0xE711
                size: bar.s.barCross
                color: bar.c.barCross
            }
        }
    }
}
