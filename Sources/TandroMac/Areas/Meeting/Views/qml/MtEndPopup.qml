import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// The End button's popup: the leave buttons on a card, over a black strip with "Give
// feedback" and Cancel across the room's bottom.
Column {
    id: popup
    required property var session

    objectName: "endPopup"
    width: 243

    Rectangle {
        width: popup.width
        height: buttons.implicitHeight + 28
        radius: 10
        color: TdxRoles.mtEndCard
        MtEndButtons {
            id: buttons
            x: 14
            y: 14
            width: parent.width - 28
            session: popup.session
            leaveGrey: TdxRoles.mtDivider
        }
    }
    Rectangle {
        width: popup.width
        height: 68
        color: "black"
        MtGiveFeedbackBox {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            session: popup.session
            fontSize: 14
        }
        MtBarButton {
            objectName: "endCancel"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 73
            height: 27
            corner: 7
            plate: TdxRoles.mtPlateQuiet
            tip: "Cancel"
            onActivated: popup.session.features.dialogs.closeMenu()
            contentItem: Text {
                text: "Cancel"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: TdxTheme.font(14)
                color: "white"
            }
        }
    }
}
