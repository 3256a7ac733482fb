import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// "Give feedback": once ticked, the feedback window opens after the meeting is left; the
// choice is kept for later meetings.
Item {
    id: box
    required property var session
    property real fontSize: 14
    readonly property bool on: session ? session.giveFeedback : false

    objectName: "giveFeedback"
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.CheckBox
    Accessible.name: qsTr("Give feedback")
    Accessible.checked: on
    Accessible.onToggleAction: box.session.toggleGiveFeedback()
    Accessible.onPressAction: box.session.toggleGiveFeedback()

    Row {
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
            text: qsTr("Give feedback")
            font: TdxTheme.font(box.fontSize)
            color: "white"
        }
    }
    TapHandler { onTapped: box.session.toggleGiveFeedback() }
}
