import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// A participant's initials on the avatar colour; never a picture.
Rectangle {
    required property string initials

    width: 28
    height: 28
    radius: 7
    color: MtMenuLook.avatar
    Accessible.ignored: true

    Text {
        anchors.centerIn: parent
        text: parent.initials
        font: TdxTheme.font(12, Font.DemiBold)
        color: "white"
    }
}
