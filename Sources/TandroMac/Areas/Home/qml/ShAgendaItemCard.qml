import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home

// One meeting of the agenda card: topic, day, time span, host and, when it was recorded, a link
// to the recording; started as host from its Start button or menu, and copied from the menu.
// Everything is worked out again at each redraw, so an ended meeting fades by itself.
ShRoundFill {
    id: root

    // The agenda row: start, durationMin, meetingId, topic, meta, joinUrl, idFormatted, hostName, passcode.
    required property var item
    required property var home
    // The recordings index (agendaRec), or null; the recording opener, or null.
    property var lib: null
    property var openRecording: null
    // Moves with the home clock's minute, so the card redraws.
    property string tick: home ? home.clockTime : ""

    readonly property bool dark: ShThemeState.dark
    readonly property bool ended: tick, ShAgendaLook.ended(item.start, item.durationMin)
    readonly property bool canStart: !ended && !ShLive.live
    readonly property color ink: ended ? TdxRoles.agendaEndedInk : TdxRoles.agendaItemInk
    readonly property color lineInk: TdxRoles.agendaLineInk
    readonly property string title: item.topic.length > 0 ? item.topic : "Meeting"
    readonly property string host: item.hostName.length > 0 ? item.hostName
                                   : (home && home.meName.length > 0 ? home.meName : "You")
    readonly property string recId: lib && lib.agendaRecFor
        ? lib.agendaRecFor(item.meetingId, item.start, item.durationMin) : ""

    function start() { root.home.startClass(item.meetingId, item.topic, item.meta, false) }

    radius: 10
    color: TdxRoles.agendaItemFill
    edge: TdxRoles.agendaItemEdge
    edgeWidth: 1
    opacity: ended ? 0.85 : 1
    implicitHeight: column.implicitHeight + 17

    component Line: Text {
        width: parent.width
        elide: Text.ElideRight
        maximumLineCount: 1
        font: TdxTheme.font(13)
        color: root.lineInk
    }

    Column {
        id: column
        x: 8
        y: 11
        width: parent.width - 16
        spacing: 2

        Row {
            spacing: 7
            ShIcon { anchors.verticalCenter: parent.verticalCenter; code: 0xE714; size: 13; color: root.ink }
            Text {
                width: Math.min(250, implicitWidth)
                text: root.title
                elide: Text.ElideRight
                font: TdxTheme.font(15, Font.DemiBold)
                color: root.ink
            }
        }
        Line { text: ShAgendaLook.dayLine(root.item.start) + (root.tick, "") }
        Line { text: ShAgendaLook.timeRange(root.item.start, root.item.durationMin) }
        Line { text: "Host: " + root.host }
        ShVeilButtonStyle {
            visible: root.recId.length > 0
            x: -2
            radius: 4
            veil: root.dark ? "white" : "black"
            pressedVeil: null
            hover: 0.07
            press: 0.14
            disabledOpacity: 0.4
            enabled: root.openRecording !== null
            Accessible.name: "Recording"
            Accessible.description: "Open the recording"
            ToolTip.text: "Open the recording"
            ToolTip.visible: hovered && Window.window !== null
            onClicked: if (root.recId.length > 0) root.openRecording(root.recId)
            contentItem: Row {
                spacing: 5
                topPadding: 1
                bottomPadding: 1
                leftPadding: 2
                rightPadding: 6
                ShIcon { anchors.verticalCenter: parent.verticalCenter; code: 0xE8B2; size: 12; color: root.lineInk }
                Text { text: "Recording"; font: TdxTheme.font(13); color: root.lineInk }
            }
        }
        Row {
            anchors.right: parent.right
            topPadding: 2
            spacing: 4
            ShVeilButtonStyle {
                objectName: "agendaStart"
                visible: root.canStart
                anchors.verticalCenter: parent.verticalCenter
                radius: 13
                veil: root.dark ? "white" : "black"
                pressedVeil: null
                hover: 0.07
                press: 0.14
                disabledOpacity: 0.4
                Accessible.name: "Start " + root.title
                onClicked: root.start()
                contentItem: ShPrimaryLabel {
                    text: "Start"
                    fontSize: 13
                    weight: Font.DemiBold
                    radius: 13
                    padH: 14
                    padV: 2
                    fixedWidth: undefined
                    fixedHeight: undefined
                }
            }
            ShVeilButtonStyle {
                id: more
                radius: 6
                veil: root.dark ? "white" : "black"
                pressedVeil: null
                hover: 0.07
                press: 0.14
                disabledOpacity: 0.4
                Accessible.name: "More"
                ToolTip.text: "More"
                ToolTip.visible: hovered && !menu.visible && Window.window !== null
                ToolTip.delay: 600
                onClicked: menu.open()
                contentItem: Item {
                    implicitWidth: 28
                    implicitHeight: 28
                    ShIcon {
                        anchors.centerIn: parent
                        code: 0xE712
                        size: 12
                        color: TdxRoles.agendaItemMark
                    }
                }
                ShMenu {
                    id: menu
                    y: more.height
                    ShMenuItem { label: "Start"; visible: root.canStart; height: visible ? implicitHeight : 0; onTriggered: root.start() }
                    ShMenuItem {
                        label: "Copy invite link"
                        visible: root.item.joinUrl.length > 0
                        height: visible ? implicitHeight : 0
                        onTriggered: root.home.copy(root.home.inviteClip(root.item.joinUrl, root.item.idFormatted,
                                                                         root.item.passcode), "Invite link copied.")
                    }
                    ShMenuItem {
                        label: "Copy meeting ID"
                        visible: root.item.idFormatted.length > 0
                        height: visible ? implicitHeight : 0
                        onTriggered: root.home.copy(root.item.idFormatted, "Meeting ID copied.")
                    }
                }
            }
        }
    }
}
