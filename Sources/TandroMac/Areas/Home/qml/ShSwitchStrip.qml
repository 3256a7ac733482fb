import QtQuick
import QtQuick.Controls
import Tandro.ShellKit

// The banner of a meeting of the user's that runs on another device: where and what it is,
// Switch to move it here, and a close button that hides it for that meeting.
Item {
    id: root

    // The switch centre: visible, tag, title, switchHere(), dismiss().
    required property var seat

    implicitHeight: row.implicitHeight + 28

    ShRoundFill {
        anchors.fill: parent
        radius: 20
        gradient: TdxTheme.SwitchCard
    }

    Row {
        id: row
        x: 16
        y: 14
        width: parent.width - 26
        spacing: 12

        Item {
            width: 40
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            Rectangle { anchors.fill: parent; radius: 20; color: TdxRoles.switchStripFill }
            ShIcon { anchors.centerIn: parent; code: 0xE8EA; size: 18; color: "white" }
            Rectangle {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 11
                height: 11
                radius: 5.5
                color: TdxTheme.teal
                border.color: TdxTheme.violetEdge
                border.width: 2
            }
        }
        Column {
            width: row.width - 40 - switchButton.width - closeButton.width - 36
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text {
                width: parent.width
                elide: Text.ElideRight
                text: root.seat ? root.seat.tag : ""
                font: Qt.font({ pointSize: TdxTheme.font(11.5).pointSize, weight: Font.DemiBold, letterSpacing: 0.92 })
                color: TdxTheme.lilacMuted
            }
            Text {
                width: parent.width
                elide: Text.ElideRight
                text: root.seat ? root.seat.title : ""
                font: TdxTheme.font(16.5, Font.Bold)
                color: "white"
            }
            Text {
                width: parent.width
                elide: Text.ElideRight
                text: "Move this meeting to this computer."
                font: TdxTheme.font(12.5)
                color: TdxTheme.lilacInk
            }
        }
        ShVeilButtonStyle {
            id: switchButton
            objectName: "switchHere"
            anchors.verticalCenter: parent.verticalCenter
            radius: 20
            // The banner keeps its violet in both modes, light at this end: a deep ring stands
            // out from it where the page's ring does not.
            ring: TdxRoles.switchStripRing
            veil: "black"
            pressedVeil: null
            hover: 0.07
            press: 0.14
            disabledOpacity: 0.4
            Accessible.name: "Switch"
            onClicked: root.seat.switchHere()
            contentItem: Item {
                implicitWidth: Math.max(92, label.implicitWidth + 44)
                implicitHeight: 40
                Rectangle { anchors.fill: parent; radius: 20; color: "white" }
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: "Switch"
                    font: TdxTheme.font(14, Font.Bold)
                    color: TdxTheme.brand
                }
            }
        }
        ShVeilButtonStyle {
            id: closeButton
            objectName: "switchClose"
            anchors.verticalCenter: parent.verticalCenter
            radius: 15
            ring: TdxRoles.switchStripRing
            veil: "white"
            pressedVeil: null
            hover: 0.07
            press: 0.14
            disabledOpacity: 0.4
            Accessible.name: "Close"
            ToolTip.text: "Close"
            ToolTip.visible: hovered && Window.window !== null
            ToolTip.delay: 600
            onClicked: root.seat.dismiss()
            contentItem: Item {
                implicitWidth: 30
                implicitHeight: 30
                ShIcon { anchors.centerIn: parent; code: 0xE711; size: 11; color: "white" }
            }
        }
    }
}
