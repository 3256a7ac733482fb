import QtQuick
import Tandro.ShellKit

// The share bar's tab while someone controls the screen: who, and a red Stop.
Row {
    id: tab
    required property var host
    // 265 wide, or as wide as the sentence needs in a wider system font, up to a limit past
    // which a long name is shortened in the middle.
    readonly property real nameWidth: Math.max(265, Math.min(nameText.implicitWidth + 16, 400))
    width: nameWidth + 150
    height: 23

    Rectangle {
        width: tab.nameWidth
        height: 23
        color: TdxRoles.rmTab
        Text {
            id: nameText
            objectName: "remoteTabText"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.bottomMargin: 1.5
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            text: tab.host.controllerName + " is controlling your screen"
            elide: Text.ElideMiddle
            font: TdxTheme.font(12, Font.Bold)
            color: TdxRoles.rmTabInk
        }
    }
    Rectangle {
        objectName: "stopRemote"
        width: 150
        height: 23
        color: TdxRoles.rmTabStop
        Accessible.role: Accessible.Button
        Accessible.name: "Stop remote control"
        Text {
            anchors.centerIn: parent
            text: "Stop remote control"
            font: TdxTheme.font(12, Font.Bold)
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tab.host.stopByPresenter("the teacher pressed Stop remote control")
        }
    }
}
