import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// The card that hangs from a row's title: the thumbnail with its length, the title, when it
// was made, the meeting ID and the creator. A click opens the recording.
ShFitPopup {
    id: root

    required property var hub
    required property var row
    property bool over: false

    objectName: "recHoverCard_" + row.id
    width: 360
    padding: 12
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Hovering a title leaves the keyboard where it was.
    focus: false
    background: Rectangle { color: TdxRoles.panelFill; radius: 10; border.width: 1; border.color: TdxRoles.pageDivider }
    onClosed: over = false

    contentItem: Column {
        spacing: 0
        HoverHandler { onHoveredChanged: root.over = hovered }
        TapHandler { onTapped: { root.close(); root.hub.activate(root.row.id, 2) } }
        Rectangle {
            width: 334
            height: 187
            radius: 10
            color: TdxRoles.videoBack
            Rectangle {
                x: 12; y: parent.height - 12 - 32
                width: 32; height: 32; radius: 6
                color: TdxRoles.videoChip
                ShSymbol { anchors.centerIn: parent; name: "play.fill"; size: 14; color: TdxRoles.videoInk }
            }
            Rectangle {
                visible: root.row.clockText.length > 0
                anchors { right: parent.right; bottom: parent.bottom; rightMargin: 12; bottomMargin: 14 }
                width: clock.implicitWidth + 16; height: clock.implicitHeight + 8; radius: 6
                color: TdxRoles.videoChip
                Text { id: clock; anchors.centerIn: parent; text: root.row.clockText; font: PgLook.font(13, 600); color: TdxRoles.videoInk }
            }
        }
        Text { topPadding: 12; width: 334; elide: Text.ElideRight; text: root.row.title; font: PgLook.font(16, 600); color: TdxRoles.pageInk }
        Text { visible: root.row.hoverDate.length > 0; topPadding: 4; text: root.row.hoverDate; font: PgLook.font(14, 400); color: TdxRoles.pageInk }
        Text { visible: root.row.meetingNumber.length > 0; topPadding: 4; text: qsTr("Meeting ID: ") + root.row.meetingNumber; font: PgLook.font(14, 400); color: TdxRoles.pageInk }
        Item {
            width: 28; height: 38
            PgRecAvatar {
                y: 10
                name: root.row.creatorName.length > 0 ? root.row.creatorName : root.hub.meName
                size: 28
                HoverHandler { id: avatarHover }
                ToolTip.visible: avatarHover.hovered && name.length > 0
                ToolTip.text: name
            }
        }
    }
}
