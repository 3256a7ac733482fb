import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views
import Tandro.ShellKit

// The tab that stays when the bar slides away: that the screen is shared (or paused), the
// microphone, recording and protection marks, and Stop share. Corners away from the strip are
// rounded.
Item {
    id: tab
    objectName: "barTabRow"
    required property ScShareBar bar
    readonly property color face: tab.bar.paused ? ScBarLook.facePaused : ScBarLook.faceSharing
    readonly property color accent: tab.bar.paused ? ScBarLook.facePaused : ScBarLook.accentSharing

    width: tab.bar.tabFaceWidth + 95.33
    height: 23

    // The face, rounded on the far side only: a square patch covers the corners near the strip.
    Rectangle { width: tab.bar.tabFaceWidth; height: 23; radius: 4; color: tab.face }
    Rectangle { x: 4; width: tab.bar.tabFaceWidth - 4; height: 23; color: tab.face }
    Rectangle { width: tab.bar.tabFaceWidth; height: 4; y: tab.bar.tabBelow ? 0 : 19; color: tab.face }

    MtLineIcon {
        x: 13.33
        anchors.verticalCenter: parent.verticalCenter
        width: 9
        height: 9
        box: 10
        color: ScBarLook.glyph
        lineWidth: 1.6
        data: "M1.5,9 L1.5,4.5 L8.5,4.5 M5.8,1.8 L8.5,4.5 L5.8,7.2"
    }
    Text {
        x: tab.bar.paused ? 43.3 : 54.6
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -0.75
        text: tab.bar.tabText
        color: ScBarLook.tabText
        font.pixelSize: 12
        font.bold: true
    }

    Row {
        x: tab.bar.tabFaceWidth - width - (tab.bar.paused ? 36.1 : 11.7)
        y: 5.8
        spacing: 13.6
        Item {
            width: 11.1
            height: 12
            ShPathShape {
                anchors.fill: parent
                canvas: Qt.size(11.1, 12)
                color: ScBarLook.glyph
                data: "M3.2,2.4 A2.4,2.4 0 0 1 8,2.4 L8,7.4 A2.4,2.4 0 0 1 3.2,7.4 Z M5.16,9.6 L6.1,9.6 L6.1,10.9 L5.16,10.9 Z M3.6,10.8 L7.53,10.8 C7.84,10.8 8,10.97 8,11.3 L8,11.87 L3.13,11.87 L3.13,11.3 C3.13,10.97 3.29,10.8 3.6,10.8 Z"
            }
            // The two-tone slash while the microphone is off.
            Column {
                visible: !tab.bar.micOn
                x: -2.05 + (11.1 - 14.8) / 2 + 1.85
                y: 4.55
                rotation: -45
                Rectangle { width: 14.8; height: 1.0; color: tab.accent }
                Rectangle { width: 14.8; height: 0.94; color: ScBarLook.glyph }
            }
        }
        Item {
            visible: tab.bar.recordingShown
            width: 8.4
            height: 12
            Accessible.name: "Recording"
            ShPathStroke {
                x: -4.4
                y: 0.87
                width: 16
                height: 12
                canvas: Qt.size(16, 12)
                color: ScBarLook.glyph
                lineWidth: 0.95
                capStyle: Qt.FlatCap
                data: "M5.07,2.27 C6.13,2.27 6.67,1.93 7.07,1.47 C7.73,0.87 8.67,0.6 9.67,0.6 C11.6,0.6 13.33,2 13.6,4 C13.73,5.2 15.07,6 15.07,7.6 C15.07,9.07 14.13,10.2 12.67,10.2 L3.33,10.2 C1.93,10.2 0.93,8.87 0.93,7.33 C0.93,6.13 2.4,5.73 2.47,4.4 C2.53,3.2 3.53,2.27 5.07,2.27 Z"
            }
            Rectangle { x: -4.4 + 6.55; y: 0.87 + 4.55; width: 2.9; height: 2.9; radius: 1.45; color: ScBarLook.recordingDot }
        }
        Item {
            width: 9.9
            height: 12
            ShPathShape {
                anchors.fill: parent
                canvas: Qt.size(9.9, 12)
                color: ScBarLook.glyph
                data: "M0,2.9 L2.7,1.5 L3.6,0.8 C4.49,0.17 5.37,0.17 6.26,0.8 L7.17,1.5 L9.87,2.9 L9.87,6 C9.67,8.4 7.27,10.8 4.93,11.75 C2.6,10.8 0.2,8.4 0,6 Z"
            }
            ShPathStroke {
                anchors.fill: parent
                canvas: Qt.size(9.9, 12)
                color: tab.accent
                lineWidth: 1.35
                data: "M2.87,6.87 L4.27,8.2 L7.47,4.8"
            }
        }
    }

    AbstractButton {
        id: stop
        objectName: "barStop"
        x: tab.bar.tabFaceWidth
        width: 95.33
        height: 23
        Accessible.name: "Stop share"
        hoverEnabled: true
        onClicked: tab.bar.stopShare()
        ScTipWindow {
            text: "Stop share"
            shown: stop.hovered
        }
        background: Item {
            Rectangle { anchors.fill: parent; radius: 4; color: ScBarLook.stop }
            Rectangle { width: parent.width - 4; height: 23; color: ScBarLook.stop }
            Rectangle { width: parent.width; height: 4; y: tab.bar.tabBelow ? 0 : 19; color: ScBarLook.stop }
            Rectangle {
                visible: stop.visualFocus
                anchors.fill: parent
                color: ScBarLook.clear
                border.width: 2
                border.color: ScBarLook.white
            }
        }
        contentItem: Row {
            leftPadding: 8.35
            spacing: 5
            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 1; color: ScBarLook.white }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Stop share"
                color: ScBarLook.white
                font.pixelSize: 12
                font.bold: true
            }
        }
    }
}
