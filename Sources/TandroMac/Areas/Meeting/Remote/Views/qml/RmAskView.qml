import QtQuick
import QtQuick.Controls
import Tandro.ShellKit

// The ask window's card: who asks, what control means, the keyboard choice, Decline and Approve.
Rectangle {
    id: card
    required property string name
    signal declined()
    signal approved(bool keys)
    property alias keys: keyBox.checked

    width: 400
    height: 210
    radius: 8
    color: "white"

    Column {
        x: 18
        y: 14
        width: parent.width - 36
        spacing: 8

        Text {
            width: parent.width
            text: card.name + " wants to control your screen"
            wrapMode: Text.WordWrap
            font: TdxTheme.font(16, Font.Bold)
            color: TdxRoles.rmCardInk
        }
        Text {
            width: parent.width
            text: "They will be able to move the mouse, click and type on the screen you are sharing. Move your own mouse at any time to take over; press Esc twice or Stop remote control to end it."
            wrapMode: Text.WordWrap
            font: TdxTheme.font(13)
            color: TdxRoles.rmCardBody
        }
        CheckBox {
            id: keyBox
            objectName: "keyboardChoice"
            checked: true
            text: "Allow typing (keyboard)"
            font: TdxTheme.font(13)
        }
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 14
        anchors.rightMargin: 18
        spacing: 8

        Rectangle {
            objectName: "decline"
            width: declineText.implicitWidth + 28
            height: declineText.implicitHeight + 8
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: TdxRoles.rmCardEdge
            Accessible.role: Accessible.Button
            Accessible.name: declineText.text
            Text {
                id: declineText
                anchors.centerIn: parent
                text: "Decline"
                font: TdxTheme.font(13)
                color: TdxRoles.rmCardInk
            }
            MouseArea {
                anchors.fill: parent
                onClicked: card.declined()
            }
        }
        Rectangle {
            objectName: "approve"
            width: approveText.implicitWidth + 28
            height: approveText.implicitHeight + 8
            radius: 6
            color: TdxTheme.brand
            Accessible.role: Accessible.Button
            Accessible.name: approveText.text
            Text {
                id: approveText
                anchors.centerIn: parent
                text: "Approve"
                font: TdxTheme.font(13, Font.DemiBold)
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: card.approved(keyBox.checked)
            }
        }
    }
}
