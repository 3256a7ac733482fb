import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// One tool of the share bar: icon over label, a caret for its menu in the top-right corner,
// the red strike while the microphone or camera is off.
AbstractButton {
    id: cell
    required property ScShareBar bar
    required property string key
    required property string label
    required property real cellWidth
    required property bool struck
    required property string tip
    required property bool caret
    required property var iconLayers
    required property bool shown
    required property bool able

    objectName: "barTool-" + cell.key
    visible: cell.shown
    enabled: cell.able
    width: cell.cellWidth + 4
    height: 64
    hoverEnabled: true
    opacity: cell.able ? 1 : 0.5
    Accessible.name: cell.tip
    onClicked: cell.bar.act(cell.key)

    // The tab with Stop share hangs on one side of the strip: a tip there goes past it.
    ScTipWindow {
        text: cell.tip
        shown: cell.hovered && !caretButton.hovered
        clearAbove: cell.bar.tabBelow ? 0 : 23
        clearBelow: cell.bar.tabBelow ? 23 : 0
    }

    background: Rectangle {
        x: 2
        width: cell.cellWidth
        height: 64
        radius: 6
        color: cell.hovered || cell.visualFocus ? ScBarLook.cellHover : ScBarLook.clear
    }

    contentItem: Item {
        Column {
            x: 2
            y: 13
            width: cell.cellWidth
            spacing: 7.2
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 24
                height: 24
                ScIcon {
                    anchors.fill: parent
                    layers: cell.iconLayers
                }
                Rectangle {
                    visible: cell.struck
                    anchors.centerIn: parent
                    width: 34.8
                    height: 4.7
                    radius: 2.35
                    rotation: -45
                    color: ScBarLook.strike
                    border.width: 1
                    border.color: ScBarLook.strip
                }
                Text {
                    visible: cell.key === "participants"
                    x: 27.7
                    y: -7.4
                    text: cell.bar.participantCount
                    color: ScBarLook.label
                    font.pixelSize: 12
                }
                // Raised hands, left of the people glyph: the participants list is out of sight.
                Text {
                    objectName: "barHands"
                    visible: cell.key === "participants" && cell.bar.handCount > 0
                    anchors.right: parent.left
                    anchors.rightMargin: 2
                    y: -7.4
                    text: "✋ " + cell.bar.handCount
                    color: ScBarLook.white
                    font.pixelSize: 12
                    Accessible.role: Accessible.StaticText
                    Accessible.name: cell.bar.handCount === 1 ? "1 raised hand" : cell.bar.handCount + " raised hands"
                }
                // Lines come since the presenter last looked at the chat.
                Rectangle {
                    visible: cell.key === "chat" && cell.bar.chatUnseen > 0
                    x: 14
                    y: -6
                    width: Math.max(16, unseen.implicitWidth + 8)
                    height: 16
                    radius: 8
                    color: ScBarLook.strike
                    Accessible.role: Accessible.StaticText
                    Accessible.name: unseen.text + " unread"
                    Text {
                        id: unseen
                        objectName: "barChatUnseen"
                        anchors.centerIn: parent
                        text: cell.bar.chatUnseen > 99 ? "99+" : cell.bar.chatUnseen
                        color: ScBarLook.white
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: cell.label
                color: cell.hovered ? ScBarLook.labelHover : ScBarLook.label
                font.pixelSize: 12
                font.letterSpacing: 0.48
            }
        }
    }

    AbstractButton {
        id: caretButton
        objectName: "barCaret-" + cell.key
        visible: cell.caret
        x: cell.width - width - 8
        y: 16.07
        width: 16
        height: 18
        hoverEnabled: true
        Accessible.name: cell.label + " options"
        onClicked: cell.bar.openCaret(cell.key)
        ScTipWindow {
            text: cell.label + " options"
            shown: caretButton.hovered
        }
        background: Rectangle {
            radius: 3
            color: caretButton.hovered || caretButton.visualFocus ? ScBarLook.caretHover : ScBarLook.clear
        }
        contentItem: Item {
            MtLineIcon {
                anchors.centerIn: parent
                width: 7.4
                height: 4.8
                box: 7.4
                canvas: Qt.size(7.4, 4.8)
                square: false
                lineScales: false
                lineWidth: 1.4
                data: "M0.7,4.1 L3.7,0.7 L6.7,4.1"
            }
        }
    }
}
