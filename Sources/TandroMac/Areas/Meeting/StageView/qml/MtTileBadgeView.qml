import QtQuick
import Tandro.ShellKit

// A reaction on a tile: the emoji slides up and pops in the top-leading corner, settles, and
// fades out at the end of its four seconds. It takes no pointer input.
Item {
    id: badge

    property int seq
    property string emoji
    property bool animate: true

    property real rise: animate ? 14 : 0
    property real shown: animate ? 0 : 1
    property real pop: animate ? 0.4 : 1

    Accessible.ignored: true

    Text {
        objectName: "badgeEmoji"
        x: 8
        y: 8 + badge.rise
        text: badge.emoji
        font: TdxTheme.font(28)
        color: "white"
        scale: badge.pop
        opacity: badge.shown
    }

    onSeqChanged: restart()
    Component.onCompleted: restart()

    function restart() {
        if (!animate)
            return;
        intro.restart();
    }

    SequentialAnimation {
        id: intro
        ParallelAnimation {
            NumberAnimation { target: badge; property: "rise"; from: 14; to: 0; duration: 300; easing.type: Easing.OutQuad }
            NumberAnimation { target: badge; property: "shown"; from: 0; to: 1; duration: 300; easing.type: Easing.OutQuad }
            SequentialAnimation {
                NumberAnimation { target: badge; property: "pop"; from: 0.4; to: 1.25; duration: 270; easing.type: Easing.OutQuad }
                NumberAnimation { target: badge; property: "pop"; to: 1.0; duration: 180; easing.type: Easing.InOutQuad }
            }
        }
        PauseAnimation { duration: 3600 - 450 }
        NumberAnimation { target: badge; property: "shown"; to: 0; duration: 400 }
    }
}
