import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Record

// The recording pill: a dark badge saying this computer records, with pause or resume and
// stop while the meeting allows stopping.
Item {
    id: pill

    required property var recorder
    // In a panel of its own the window is no taller than the pill: a tooltip would cover the
    // buttons and take their clicks, so the hovered button's name shows as a line of the pill.
    property bool tipsInside: false
    readonly property string tip: pauseButton.hovered ? pauseButton.name : stopButton.hovered ? stopButton.name : ""
    readonly property bool paused: recorder ? recorder.isPaused : false
    readonly property bool unlocked: recorder ? !recorder.stopLocked : false

    visible: recorder ? recorder.isRecording : false
    // One size whatever it shows: in its own panel a pill that grew or shrank under the pointer
    // (the tip line on hover, the label on pause) resized its window between a press and its
    // release, and moved the Stop button as the pointer went for it.
    implicitWidth: 12 + body.implicitWidth
    implicitHeight: 10 + body.rowHeight + (pill.tipsInside ? tipMetrics.height + 4 : 0)
    Accessible.role: Accessible.Grouping
    Accessible.name: paused ? "Recording paused" : "Recording on this computer"

    component PillButton: Item {
        id: button
        required property string name
        objectName: "recPill:" + name
        default property alias label: face.data
        readonly property bool hovered: hover.hovered
        signal clicked
        width: 24
        height: 24
        Accessible.role: Accessible.Button
        Accessible.name: name
        ToolTip.text: name
        ToolTip.visible: hover.hovered && !pill.tipsInside
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: hover.hovered ? TdxRoles.recPillHover : "transparent"
        }
        Item {
            id: face
            anchors.fill: parent
        }
        HoverHandler { id: hover }
        TapHandler { onTapped: button.clicked() }
    }

    TextMetrics { id: runningMetrics; font: label.font; text: "Recording…" }
    TextMetrics { id: pausedMetrics; font: label.font; text: "Recording paused" }
    TextMetrics { id: tipMetrics; font: tipLine.font; text: "Resume recording" }

    Rectangle {
        id: body
        x: 12
        y: 10
        readonly property real rowHeight: Math.max(28, row.implicitHeight + 4)
        implicitWidth: Math.max(row.implicitWidth, pill.tipsInside ? Math.ceil(tipMetrics.advanceWidth) : 0) + 14
        implicitHeight: rowHeight + (tipLine.visible ? tipLine.implicitHeight + 4 : 0)
        radius: 8
        color: TdxRoles.recPill
        border.width: 1
        border.color: TdxTheme.mtMenu

        Row {
            id: row
            x: 10
            y: (body.rowHeight - row.implicitHeight) / 2
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: pill.paused ? TdxRoles.recPaused : TdxRoles.recRed
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.ceil(Math.max(runningMetrics.advanceWidth, pausedMetrics.advanceWidth)) + rightPadding
                rightPadding: 4
                text: pill.paused ? "Recording paused" : "Recording…"
                font.pixelSize: 13
                font.weight: Font.Medium
                color: "white"
            }
            Rectangle {
                visible: pill.unlocked
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 14
                color: TdxRoles.mtFieldLine
            }
            PillButton {
                id: pauseButton
                visible: pill.unlocked
                anchors.verticalCenter: parent.verticalCenter
                name: pill.paused ? "Resume recording" : "Pause recording"
                onClicked: pill.recorder.togglePause()
                Text {
                    anchors.centerIn: parent
                    text: pill.paused ? "▶" : "❚❚"
                    font.pixelSize: 10
                    color: "white"
                }
            }
            PillButton {
                id: stopButton
                visible: pill.unlocked
                anchors.verticalCenter: parent.verticalCenter
                name: "Stop recording"
                onClicked: pill.recorder.stop()
                Rectangle {
                    anchors.centerIn: parent
                    width: 10
                    height: 10
                    radius: 1.5
                    color: TdxRoles.recRed
                }
            }
        }
        Text {
            id: tipLine
            visible: pill.tipsInside && pill.tip !== ""
            x: 10
            y: body.rowHeight
            text: pill.tip
            font.pixelSize: 11
            color: "white"
        }
    }
}
