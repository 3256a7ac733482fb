import QtQuick
import QtQuick.Controls
import Tandro.Core

// The one main window. Until the shell's views land it shows where the main flow stands.
ApplicationWindow {
    id: root
    width: 1280
    height: 800
    minimumWidth: 940
    minimumHeight: 620
    visible: true
    title: "Tandro"

    Column {
        anchors.centerIn: parent
        spacing: 8

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tandro"
            font.pixelSize: 32
            font.weight: Font.DemiBold
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppState.signedIn ? AppState.userName : "Signed out"
            font.pixelSize: 15
        }
    }
}
