import QtQuick
import QtQuick.Controls
import Tandro.Desktop

// The meeting window's content for one join. Until the meeting views land it shows the
// meeting's title and the ways out.
Item {
    id: view
    required property var join

    MeetingRootModel {
        id: model
        join: view.join
    }

    Component.onCompleted: model.start()

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: model.session ? model.session.title : ""
            font.pixelSize: 22
            font.bold: true
            color: "white"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "The meeting view is not available in this build yet."
            font.pixelSize: 14
            color: "#D0D0D0"
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8

            Button {
                text: "Leave meeting"
                onClicked: model.session.leaveMeeting()
            }
            Button {
                visible: model.session && model.session.endMenuOpen
                text: "Stay"
                onClicked: model.session.closeEndMenu()
            }
        }
    }
}
