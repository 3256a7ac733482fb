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

// Shown until the app knows whether a user is signed in.
Rectangle {
    color: TdxTheme.chrome

    // The splash swallows input meant for the shell under it.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    Column {
        anchors.centerIn: parent
        spacing: 14

        ShLogoView {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 58
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tandro"
            font.pixelSize: 30
            font.bold: true
            color: ShRootState.splashInk
        }
        ShSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            ink: ShRootState.splashInk
        }
    }
}
