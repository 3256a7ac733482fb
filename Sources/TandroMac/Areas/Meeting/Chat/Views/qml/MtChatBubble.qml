import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting.Views

// One chat line: the sender's picture, name, direct tag and time; the body on its colour; and
// for a line that did not go out, "Not sent." with Retry.
Column {
    id: bubble
    required property string who
    required property string text
    required property bool mine
    required property bool direct
    required property string clock
    required property string notSent
    property bool showPicture: true
    property string pictureName: ""
    property string initials: ""
    property real maxWidth: 356

    signal retry()

    spacing: 3
    objectName: "bubble"
    // One line of the chat to a screen reader: who wrote what, and when.
    Accessible.role: Accessible.StaticText
    Accessible.name: who + ": " + text
    Accessible.description: clock

    Row {
        spacing: 8
        MtSmallAvatar {
            visible: bubble.showPicture
            width: 24
            height: 24
            radius: 6
            initials: bubble.initials
        }
        Text {
            objectName: "bubbleWho"
            anchors.bottom: parent.bottom
            text: bubble.who
            font: TdxTheme.font(12, Font.DemiBold)
            color: MtMenuLook.who
        }
        Text {
            visible: bubble.direct
            anchors.bottom: parent.bottom
            text: "(Direct message)"
            font: TdxTheme.font(12)
            color: MtMenuLook.danger
        }
        Text {
            anchors.bottom: parent.bottom
            text: bubble.clock
            font: TdxTheme.font(12)
            color: MtMenuLook.quiet
        }
    }
    Rectangle {
        x: bubble.showPicture ? 32 : 0
        width: chatBody.item ? chatBody.item.width : 0
        height: chatBody.item ? chatBody.item.height : 0
        radius: 8
        color: bubble.mine ? MtMenuLook.brand : MtMenuLook.bubble
        MtChatBody {
            id: chatBody
            text: bubble.text
            maxWidth: bubble.maxWidth - (bubble.showPicture ? 32 : 0)
        }
    }
    Row {
        visible: bubble.notSent.length > 0
        spacing: 4
        ToolTip.text: bubble.notSent
        ToolTip.visible: notSentHover.hovered
        HoverHandler { id: notSentHover }
        Text {
            text: "Not sent."
            font: TdxTheme.font(11.5)
            color: MtMenuLook.danger
        }
        Text {
            objectName: "retry"
            text: "Retry"
            font: TdxTheme.font(11.5)
            color: MtMenuLook.brandSoft
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: bubble.retry()
            TapHandler { onTapped: bubble.retry() }
        }
    }
}
