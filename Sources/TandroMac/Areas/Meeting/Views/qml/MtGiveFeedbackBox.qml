import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// "Give feedback": once ticked, the feedback window opens after the meeting is left; the
// choice is kept for later meetings.
ShOwnedCheck {
    id: box
    required property var session
    property real fontSize: 14
    readonly property bool on: session ? session.giveFeedback : false
    isOn: on
    text: qsTr("Give feedback")
    onFlip: box.session.toggleGiveFeedback()

    objectName: "giveFeedback"
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    contentItem: Row {
        id: row
        spacing: 8
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 3
            color: box.on ? MtMenuLook.avatar : "transparent"
            border.width: 1
            border.color: box.on ? MtMenuLook.avatar : TdxRoles.mtChoiceOffEdge
            MtLineIcon { anchors.fill: parent; visible: box.on; data: MtIcons.check; lineWidth: 2.6 }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: box.text
            font: TdxTheme.font(box.fontSize)
            color: "white"
        }
    }
}
