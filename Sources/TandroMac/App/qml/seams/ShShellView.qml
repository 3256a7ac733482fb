import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Notify
import Tandro.Auth
import Tandro.Watch
import Tandro.Services
import Tandro.Shell

// The main window's shell for a signed-in or a signed-out user. Until the shell chrome lands it
// shows only who is signed in, the status line and the sign-in pane's error line. As the shell
// chrome does: the chrome colour behind everything, the fixed signed-out gradient behind the
// landing, and the page card of the mode behind the signed-in content.
Rectangle {
    id: shell
    required property bool signedIn

    readonly property bool landing: !signedIn && ShAuthModel.pane === ShAuthModel.Landing

    color: TdxTheme.chrome

    ShRoundFill {
        anchors.fill: parent
        visible: shell.landing
        gradient: TdxTheme.SignedOutBg
    }
    ShRoundFill {
        objectName: "pageCard"
        anchors.fill: parent
        anchors.rightMargin: 6
        anchors.bottomMargin: 6
        anchors.leftMargin: 6
        visible: shell.signedIn
        radius: 8.5
        color: TdxTheme.card
    }

    Column {
        anchors.centerIn: parent
        visible: shell.signedIn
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

    // Signed out: the landing or the sign-in pane, each built afresh whenever it shows.
    Loader {
        anchors.fill: parent
        active: shell.landing
        sourceComponent: ShLandingView {}
    }
    Loader {
        readonly property var m: ShSignInLook.landing
        anchors.fill: parent
        anchors.topMargin: m.panelTop
        anchors.bottomMargin: m.panelBottom
        anchors.leftMargin: m.panelLeading
        anchors.rightMargin: m.panelTrailing
        active: !shell.signedIn && ShAuthModel.pane === ShAuthModel.SignIn
        sourceComponent: ShRoundFill {
            radius: ShSignInLook.landing.panelRadius
            color: ShSignInLook.color(ShSignInLook.PaneBackground)

            ShSignInPane {
                anchors.fill: parent
            }
        }
    }
}
