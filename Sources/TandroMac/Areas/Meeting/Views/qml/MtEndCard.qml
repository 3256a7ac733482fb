import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// The question after End, Leave or a close: the room dims and a card asks.
Rectangle {
    id: card
    required property var session

    color: TdxTheme.shade(0.6)

    MouseArea {
        anchors.fill: parent
        onClicked: card.session.closeEndMenu()
    }

    Rectangle {
        objectName: "leaveCard"
        anchors.centerIn: parent
        width: Math.max(380, answers.implicitWidth + 48)
        height: ask.implicitHeight + 48 + feedbackBox.height + 8
        radius: 16
        color: TdxTheme.rgb(0x262626)
        border.color: TdxTheme.rgb(0x474747)
        border.width: 1

        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: ask
            anchors.fill: parent
            anchors.margins: 24
            spacing: 10

            Text {
                width: parent.width
                text: card.session.isHost ? "Leave or end this meeting?" : "Leave this meeting?"
                wrapMode: Text.Wrap
                font: TdxTheme.font(18, Font.Bold)
                color: TdxTheme.rgb(0xF5F5F5)
            }
            Text {
                width: parent.width
                text: "You can join again with the meeting ID while the meeting is running."
                wrapMode: Text.Wrap
                font: TdxTheme.font(13)
                color: TdxTheme.rgb(0xD0D0D0)
            }
            Row {
                id: answers
                anchors.right: parent.right
                topPadding: 10
                spacing: 12

                MtBarButton {
                    implicitWidth: stay.implicitWidth + 36
                    implicitHeight: 36
                    corner: 8
                    plate: TdxTheme.rgb(0x3A3A3A)
                    tip: "Stay"
                    onActivated: card.session.closeEndMenu()
                    contentItem: Text {
                        id: stay
                        text: "Stay"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TdxTheme.font(14, Font.DemiBold)
                        color: "white"
                    }
                }
                MtBarButton {
                    visible: card.session.isHost
                    implicitWidth: endAll.implicitWidth + 36
                    implicitHeight: 36
                    corner: 8
                    plate: MtPalette.endRed
                    tip: "End for everyone"
                    onActivated: card.session.endForAll()
                    contentItem: Text {
                        id: endAll
                        text: "End for everyone"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TdxTheme.font(14, Font.DemiBold)
                        color: "white"
                    }
                }
                MtBarButton {
                    implicitWidth: leave.implicitWidth + 36
                    implicitHeight: 36
                    corner: 8
                    plate: MtPalette.brand
                    tip: "Leave meeting"
                    onActivated: card.session.leaveMeeting()
                    contentItem: Text {
                        id: leave
                        text: "Leave meeting"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TdxTheme.font(14, Font.DemiBold)
                        color: "white"
                    }
                }
            }
        }
        MtGiveFeedbackBox {
            id: feedbackBox
            x: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            session: card.session
            fontSize: 14
        }
    }
}
