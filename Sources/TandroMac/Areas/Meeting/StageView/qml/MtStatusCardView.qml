import QtQuick
import Tandro.ShellKit
import Tandro.MeetingStage

// The large centred card of why the meeting view stopped or an action was refused, over a dark
// backdrop. It holds no state and no timer: the caller hands in the countdown and runs the
// answers. Return gives the main answer; Escape the second one, or dismisses a card over the
// room.
FocusScope {
    id: root

    // MtStatusCard: 0 connectionLost, 1 meetingEnded, 2 removed, 3 anotherDevice,
    // 4 someoneSharing, 5 youLeft.
    property int card: 0
    property bool signedIn: true
    property int secondsLeft: 0
    property bool hasSecondary: false

    signal primary()
    signal secondary()

    focus: true
    Keys.onReturnPressed: root.primary()
    Keys.onEnterPressed: root.primary()
    Keys.onEscapePressed: {
        if (root.hasSecondary)
            root.secondary();
        else if (root.card === 4)
            root.primary();
    }

    readonly property color pink: TdxTheme.pink

    Rectangle {
        anchors.fill: parent
        color: TdxTheme.shade(0.6)
        MouseArea { anchors.fill: parent }
    }

    Item {
        id: box
        anchors.centerIn: parent
        width: 420
        height: column.implicitHeight + 56

        Rectangle {
            anchors.fill: parent
            radius: 26
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: TdxTheme.glowStart }
                GradientStop { position: 0.5; color: TdxTheme.glowMid }
                GradientStop { position: 1; color: TdxTheme.glowEnd }
            }
            Rectangle {
                width: 190; height: 190; radius: 95
                x: parent.width - 190; y: 0
                color: TdxTheme.veil(0.07)
            }
            Rectangle {
                width: 150; height: 150; radius: 75
                x: 0; y: parent.height - 150
                color: TdxTheme.veil(0.07)
            }
        }

        Column {
            id: column
            x: 28
            y: 28
            width: parent.width - 56

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 108
                height: 108
                radius: 54
                color: TdxTheme.veil(0.16)
                readonly property string icon: MtStageText.statusIcon(root.card)
                readonly property color ink: root.card === 1 ? root.pink : "white"
                MtStageIcon {
                    anchors.centerIn: parent
                    visible: MtStageText.ownIcon(parent.icon)
                    name: parent.icon
                    size: 44
                    color: parent.ink
                }
                ShSymbol {
                    anchors.centerIn: parent
                    visible: !MtStageText.ownIcon(parent.icon)
                    name: parent.icon
                    size: 44
                    color: parent.ink
                }
                // The crossed-out connection.
                Canvas {
                    anchors.fill: parent
                    visible: root.card === 0
                    onPaint: {
                        const c = getContext("2d");
                        c.reset();
                        c.strokeStyle = root.pink;
                        c.lineWidth = 4;
                        c.lineCap = "round";
                        c.beginPath();
                        c.moveTo(36, 76);
                        c.lineTo(72, 32);
                        c.stroke();
                    }
                }
                ShSymbol {
                    visible: root.card === 2
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.rightMargin: 22
                    anchors.bottomMargin: 24
                    name: "xmark"
                    size: 16
                    bold: true
                    color: root.pink
                }
            }
            Item { width: 1; height: 18 }
            Text {
                objectName: "statusLabel"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: MtStageText.statusLabel(root.card)
                color: TdxTheme.lilacMuted
                font.pointSize: 13
                font.weight: Font.DemiBold
                font.letterSpacing: 1.95
            }
            Item { width: 1; height: 8 }
            Text {
                objectName: "statusTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: MtStageText.statusTitle(root.card)
                color: "white"
                font: TdxTheme.font(26, Font.Bold)
            }
            Item { width: 1; height: 10 }
            Text {
                objectName: "statusBody"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: MtStageText.statusBody(root.card, root.signedIn)
                color: TdxTheme.lilacInk
                font: TdxTheme.font(16)
            }
            Item { width: 1; height: 10; visible: countdown.text !== "" }
            Text {
                id: countdown
                objectName: "statusCountdown"
                visible: text !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: MtStageText.statusCountdown(root.card, root.secondsLeft)
                color: TdxTheme.lilacMuted
                font: TdxTheme.font(13)
            }
            Item { width: 1; height: 24 }
            MtCardButton {
                objectName: "statusPrimary"
                anchors.horizontalCenter: parent.horizontalCenter
                label: MtStageText.statusButton(root.card, root.signedIn, root.secondsLeft)
                fontSize: 16
                weight: Font.DemiBold
                ink: TdxTheme.brand
                fill: "white"
                padding: 24
                minWidth: 220
                implicitHeight: 50
                corner: 25
                onActivated: root.primary()
            }
            Item { width: 1; height: 10; visible: root.hasSecondary }
            MtCardButton {
                objectName: "statusSecondary"
                visible: root.hasSecondary
                anchors.horizontalCenter: parent.horizontalCenter
                label: "OK"
                fontSize: 16
                weight: Font.DemiBold
                fill: TdxTheme.veil(0.2)
                padding: 24
                minWidth: 220
                implicitHeight: 46
                corner: 23
                onActivated: root.secondary()
            }
        }
    }
}
