import QtQuick
import Tandro.ShellKit

// One floating reaction above the toolbar: the emoji and who sent it, on a dark pill; it shows
// and animates like a tile's reaction badge.
Item {
    id: chip

    property string emoji
    property string text
    property bool animate: true

    property real rise: animate ? 14 : 0
    property real shown: animate ? 0 : 1
    property real pop: animate ? 0.4 : 1

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 8
    opacity: shown

    Rectangle {
        y: chip.rise
        width: chip.width
        height: chip.height
        radius: 18
        color: TdxTheme.mtChip

        Row {
            id: row
            x: 10
            y: 4
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.emoji
                font: TdxTheme.font(26)
                color: "white"
                scale: chip.pop
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                font: TdxTheme.font(13.5)
                color: "white"
            }
        }
    }

    Component.onCompleted: if (animate) intro.start()

    SequentialAnimation {
        id: intro
        ParallelAnimation {
            NumberAnimation { target: chip; property: "rise"; from: 14; to: 0; duration: 300; easing.type: Easing.OutQuad }
            NumberAnimation { target: chip; property: "shown"; from: 0; to: 1; duration: 300; easing.type: Easing.OutQuad }
            SequentialAnimation {
                NumberAnimation { target: chip; property: "pop"; from: 0.4; to: 1.25; duration: 270; easing.type: Easing.OutQuad }
                NumberAnimation { target: chip; property: "pop"; to: 1.0; duration: 180; easing.type: Easing.InOutQuad }
            }
        }
        PauseAnimation { duration: 3600 - 450 }
        NumberAnimation { target: chip; property: "shown"; to: 0; duration: 400 }
    }
}
