import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth
import Tandro.Chrome

// The signed-in user's avatar: the picture, or the initial on the avatar gradient; with the
// presence dot at its top-right corner, or the in-meeting mark while a meeting runs.
Item {
    id: root

    required property real size
    required property real radius
    required property real fontSize
    required property bool showPresence

    readonly property string initial: ShChrome.initial(ShHomeModel.meName, ShHomeModel.meEmail)

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    ShRoundFill {
        anchors.fill: parent
        radius: root.radius
        gradient: TdxTheme.AvatarGrad
    }
    // The white initial reads on the gradient's lighter middle only with a little shade under it.
    ShRoundFill {
        anchors.fill: parent
        radius: root.radius
        color: TdxTheme.shade(0.12)
    }
    Text {
        anchors.centerIn: parent
        text: root.initial
        font: TdxTheme.font(root.fontSize, Font.DemiBold)
        color: "white"
    }
    ShAvatarPicture {
        anchors.fill: parent
        radius: root.radius
        source: ShAccountLook.avatarSource(ShHomeModel.meAvatarUrl)
    }

    ShInMeetingMark {
        objectName: "inMeetingMark"
        visible: root.showPresence && ShLive.live
        x: root.size - width
        y: 0
    }
    Rectangle {
        objectName: "presenceDot"
        visible: root.showPresence && !ShLive.live
        width: 11
        height: 11
        radius: 5.5
        x: root.size - width / 2 - 1.5
        y: -width / 2 + 1.5
        color: ShHomeModel.presenceColor(ShHomeModel.presence)
        border.width: 2
        border.color: TdxTheme.chrome
    }
}
