import QtQuick
import Tandro.ShellKit
import Tandro.Shell

// The main window's shell for a signed-in or a signed-out user. Until the shell chrome lands it
// shows only who is signed in, the status line and the sign-in pane's error line.
Rectangle {
    id: shell
    required property bool signedIn

    color: TdxTheme.mode(0xF6F5FC)

    Column {
        anchors.centerIn: parent
        spacing: 10

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: shell.signedIn ? ShRootState.userName : "Tandro"
            font.pixelSize: 26
            font.bold: true
            color: TdxTheme.primaryInk
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: shell.signedIn ? ShRootState.userEmail : "Signed out"
            font.pixelSize: 15
            color: TdxTheme.mutedInk
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text.length > 0
            text: shell.signedIn ? ShHomeModel.hintText : ShAuthModel.errorText
            font.pixelSize: 13
            color: TdxTheme.mutedInk
        }
    }
}
