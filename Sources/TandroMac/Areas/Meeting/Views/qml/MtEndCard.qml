import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// The card a request to close the meeting window opens under the room's top-right corner:
// the leave buttons, "Give feedback" and Cancel.
Rectangle {
    id: card
    required property var session

    objectName: "endCard"
    width: 240
    height: column.implicitHeight + 20
    radius: 10
    color: TdxRoles.mtEndCard
    border.color: TdxRoles.mtEndEdge
    border.width: 1

    Column {
        id: column
        x: 12
        y: 12
        width: card.width - 24
        spacing: 9

        MtEndButtons {
            width: parent.width
            session: card.session
            leaveGrey: TdxRoles.mtEndEdge
        }
        Item {
            width: parent.width
            height: 32
            MtGiveFeedbackBox {
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 2
                session: card.session
                fontSize: 13
            }
            MtBarButton {
                objectName: "endCancel"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: cancelText.implicitWidth + 16
                height: 28
                corner: 6
                tip: "Cancel"
                onActivated: card.session.features.dialogs.closeMenu()
                contentItem: Text {
                    id: cancelText
                    text: "Cancel"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: TdxTheme.font(13)
                    color: "white"
                }
            }
        }
    }
}
