import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Shell

// The Join dialog: a meeting ID and a name, pre-filled by whoever opened it.
Rectangle {
    id: veil
    color: TdxTheme.argb(0x66000000)

    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        anchors.centerIn: parent
        width: 380
        height: form.implicitHeight + 40
        radius: TdxTheme.primaryRadius
        color: TdxTheme.mode(0xFFFFFF)

        Column {
            id: form
            anchors.fill: parent
            anchors.margins: 20
            spacing: 12

            Text {
                text: "Join a meeting"
                font.pixelSize: 18
                font.bold: true
                color: TdxTheme.primaryInk
            }
            TextField {
                id: meetingId
                width: parent.width
                placeholderText: "Meeting ID or link"
                text: ShHomeModel.joinPrefillId
            }
            TextField {
                id: displayName
                width: parent.width
                placeholderText: "Your name"
                text: ShHomeModel.joinPrefillName
            }
            Row {
                anchors.right: parent.right
                spacing: 8

                Button {
                    text: "Cancel"
                    onClicked: ShHomeModel.closeJoin()
                }
                Button {
                    text: "Join"
                    enabled: meetingId.text.length > 0
                    onClicked: ShHomeModel.submitJoin(meetingId.text, displayName.text)
                }
            }
        }
    }
}
