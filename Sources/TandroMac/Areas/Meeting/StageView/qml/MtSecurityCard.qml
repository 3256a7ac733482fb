import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.MeetingStage

// "Meeting protection": how the meeting is encrypted, the host's end-to-end switch, the
// protections, the security code and a folded technical detail. The switch never flips by
// itself: it asks through `e2eeRequested` and shows the session's mode.
Rectangle {
    id: card

    // e2eeStateText(): the detail text and whether end-to-end is verified.
    property string stateText
    property bool verified: false
    // e2eeToggleRow: shown (host), can be used, position, and why not.
    property bool toggleShow: false
    property bool toggleCan: false
    property bool toggleOn: false
    property string toggleReason
    property string roomPass
    property bool waitingRoom: false
    property bool locked: false
    property bool recording: false
    property bool e2eeWanted: false
    property bool e2eeRunning: false
    property int e2eeLock: 0
    property string e2eeCode

    // The switch flipped: close the card (menu none), then e2eeModeRequest(wantOn).
    signal e2eeRequested(bool wantOn)

    property bool details: false
    readonly property color inkStrong: "white"
    readonly property color inkBody: TdxTheme.mtCardInk
    readonly property color inkQuiet: TdxTheme.mtCardQuiet
    readonly property color inkLabel: TdxTheme.mtCardLabel

    width: 296
    implicitHeight: column.implicitHeight + 28
    radius: 12
    color: TdxTheme.mtCard
    border.color: TdxTheme.veil(0.12)
    border.width: 1

    component Hairline: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: TdxTheme.veil(0.12)
    }
    // One protection row; inline components do not see the card, so the inks are repeated.
    component Protection: Item {
        id: row
        property string icon
        property string title
        property string value
        property bool on: false
        property bool alert: false
        width: parent ? parent.width : 0
        height: 26
        Item {
            id: iconBox
            width: 18
            height: parent.height
            ShSymbol {
                anchors.centerIn: parent
                visible: !MtStageText.ownIcon(row.icon)
                name: row.icon
                size: 12
                color: TdxTheme.mtCardLabel
            }
            MtStageIcon {
                anchors.centerIn: parent
                visible: MtStageText.ownIcon(row.icon)
                name: row.icon
                size: 12
                color: TdxTheme.mtCardLabel
            }
        }
        Text {
            x: 26
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            color: TdxTheme.mtCardInk
            font: TdxTheme.font(13.5)
        }
        Text {
            objectName: "value:" + row.title
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: row.value
            color: row.alert ? TdxTheme.mtDanger : row.on ? "white" : TdxTheme.mtCardQuiet
            font: TdxTheme.font(12, row.on ? Font.DemiBold : Font.Normal)
        }
    }

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32

        Row {
            spacing: 12
            width: parent.width
            Rectangle {
                width: 40
                height: 40
                radius: 12
                color: TdxTheme.alpha(TdxTheme.mtGreen, 0.16)
                ShSymbol {
                    anchors.centerIn: parent
                    name: card.verified ? "lock" : "checkmark"
                    size: 16
                    bold: true
                    color: TdxTheme.mtShield
                }
            }
            Column {
                spacing: 2
                width: parent.width - 52
                Text {
                    objectName: "securityTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: MtStageText.securityTitle(card.verified)
                    color: card.inkStrong
                    font: TdxTheme.font(15, Font.DemiBold)
                }
                Text {
                    width: parent.width
                    text: MtStageText.securitySubtitle(card.verified)
                    wrapMode: Text.Wrap
                    color: card.inkQuiet
                    font: TdxTheme.font(12.5)
                }
            }
        }

        Item {
            objectName: "toggleRow"
            visible: card.toggleShow
            width: parent.width
            height: visible ? toggleColumn.implicitHeight + 14 + 12 + 1 : 0
            Hairline { y: 14 }
            Column {
                id: toggleColumn
                y: 27
                width: parent.width - 56
                spacing: 3
                Text {
                    text: "End-to-end encryption"
                    color: card.toggleCan ? card.inkStrong : card.inkQuiet
                    font: TdxTheme.font(13.5, Font.DemiBold)
                }
                Text {
                    width: parent.width
                    text: "While on, cloud recording and translated captions are off for everyone."
                    wrapMode: Text.Wrap
                    color: card.inkQuiet
                    font: TdxTheme.font(12)
                }
                Row {
                    visible: !card.toggleCan
                    spacing: 5
                    width: parent.width
                    ShSymbol { name: "lock"; size: 10; color: card.inkLabel; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "toggleReason"
                        width: parent.width - 20
                        text: MtStageText.toggleReason(card.toggleReason)
                        wrapMode: Text.Wrap
                        color: card.inkLabel
                        font: TdxTheme.font(12)
                    }
                }
            }
            Switch {
                objectName: "e2eeSwitch"
                anchors.right: parent.right
                y: 27
                checked: card.toggleOn
                enabled: card.toggleCan
                Accessible.name: "End-to-end encryption"
                onToggled: {
                    const want = checked;
                    checked = Qt.binding(() => card.toggleOn);
                    card.e2eeRequested(want);
                }
                ToolTip.text: MtStageText.toggleReason(card.toggleReason)
                ToolTip.visible: !enabled && hoverArea.containsMouse
                MouseArea {
                    id: hoverArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }
            }
        }

        Item { width: 1; height: 14 }
        Hairline {}
        Item { width: 1; height: 10 }

        Item {
            width: parent.width
            height: 20
            Accessible.role: Accessible.StaticText
            Accessible.name: "Encryption: " + (card.verified ? "End-to-end" : "Standard")
            ShSymbol { name: "lock"; size: 12; color: card.inkLabel; anchors.verticalCenter: parent.verticalCenter }
            Text {
                x: 26
                anchors.verticalCenter: parent.verticalCenter
                text: "Encryption"
                color: card.inkQuiet
                font: TdxTheme.font(13.5)
            }
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.verified ? "End-to-end" : "Standard"
                color: TdxTheme.mtGreenInk
                font: TdxTheme.font(12, Font.DemiBold)
            }
        }

        Item { width: 1; height: 14 }
        Text {
            text: "Meeting protection"
            color: card.inkLabel
            font: TdxTheme.font(12, Font.DemiBold)
        }
        Item { width: 1; height: 6 }

        Protection {
            icon: "key"
            title: "Passcode"
            value: MtStageText.passcodeValue(card.roomPass)
            on: card.roomPass !== ""
        }
        Protection {
            icon: "person.2"
            title: "Waiting room"
            value: card.waitingRoom ? "On" : "Off"
            on: card.waitingRoom
        }
        Protection {
            icon: card.locked ? "lock" : "lock.open"
            title: "Meeting lock"
            value: card.locked ? "Locked" : "Unlocked"
            on: card.locked
        }
        Protection {
            objectName: "recordingRow"
            visible: card.recording
            icon: "record.circle"
            title: "Recording"
            value: "In progress"
            on: true
            alert: true
        }

        Item {
            objectName: "codeBox"
            visible: MtStageText.codeShown(card.e2eeWanted, card.e2eeRunning, card.e2eeLock, card.e2eeCode)
            width: parent.width
            height: visible ? codeColumn.implicitHeight + 20 + 12 : 0
            Rectangle {
                y: 12
                width: parent.width
                height: parent.height - 12
                radius: 10
                color: TdxTheme.veil(0.06)
            }
            Column {
                id: codeColumn
                x: 12
                y: 22
                width: parent.width - 24
                spacing: 4
                Text {
                    text: "Security code"
                    color: card.inkLabel
                    font: TdxTheme.font(12, Font.DemiBold)
                }
                TextEdit {
                    objectName: "securityCode"
                    width: parent.width
                    wrapMode: TextEdit.Wrap
                    readOnly: true
                    selectByMouse: true
                    text: card.e2eeCode
                    color: "white"
                    font.family: "monospace"
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    Accessible.name: "Security code: " + card.e2eeCode
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Everyone in this meeting sees the same code."
                    color: card.inkQuiet
                    font: TdxTheme.font(12)
                }
            }
        }

        Item { width: 1; height: 12 }
        Hairline {}
        Item { width: 1; height: 4 }

        MouseArea {
            objectName: "detailsButton"
            width: detailsRow.implicitWidth
            height: 24
            activeFocusOnTab: true
            onClicked: card.details = !card.details
            Keys.onSpacePressed: card.details = !card.details
            Keys.onReturnPressed: card.details = !card.details
            Keys.onEnterPressed: card.details = !card.details
            Accessible.role: Accessible.Button
            Accessible.name: "Details"
            Accessible.onPressAction: card.details = !card.details
            // The keyboard focus, drawn just outside the button.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                visible: parent.activeFocus
                radius: 4
                color: "transparent"
                border.color: TdxRoles.stFocusLilac
                border.width: 2
            }
            Row {
                id: detailsRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    text: "Details"
                    color: card.inkQuiet
                    font: TdxTheme.font(12)
                }
                ShSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.details ? "chevron.up" : "chevron.down"
                    size: 8
                    color: card.inkQuiet
                }
            }
        }
        Column {
            objectName: "details"
            visible: card.details
            width: parent.width
            spacing: 4
            TextEdit {
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
                text: MtStageText.detailsText(card.stateText)
                color: card.inkQuiet
                font: TdxTheme.font(12)
            }
            TextEdit {
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
                text: "Media is encrypted in transit (DTLS-SRTP)"
                color: card.inkQuiet
                font: TdxTheme.font(12)
            }
        }
    }
}
