import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Home

// The signed-in user's day at a glance: the clock over its gradient or picture, the shown day
// with its picker and navigation, the day's meetings (or why there are none) and a link to the
// recordings. Floating on the Home page; docked (square, opaque) in the shell's side panel.
Item {
    id: root

    property var home: ShHomeModel
    property bool docked: false
    property var lib: null
    property var openRecording: null

    property bool showPicker: false
    readonly property bool dark: ShThemeState.dark
    readonly property color ink: TdxRoles.homeInk
    readonly property color muted: TdxRoles.homeMutedInk
    readonly property color divider: TdxRoles.homeDivider
    readonly property color veil: dark ? "white" : "black"

    function moveDay(offset) {
        root.home.agendaOffset = offset
        root.home.refreshAgenda(false)
    }

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: root.divider
    }

    ShRoundFill {
        id: back
        anchors.fill: parent
        radius: root.docked ? 0 : 28
        color: root.docked ? TdxRoles.homeDocked
                           : TdxRoles.homeGlass
        edge: root.docked ? "transparent" : TdxRoles.homeGlassEdge
        edgeWidth: root.docked ? 0 : 1
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        // The clock.
        Item {
            width: parent.width
            height: 112
            Item {
                id: clock
                x: 8
                y: 8
                width: parent.width - 16
                height: 104
                ShRoundFill {
                    anchors.fill: parent
                    radius: 20
                    gradient: TdxTheme.Clock
                }
                Item {
                    anchors.fill: parent
                    visible: root.home.hasClockBg
                    clip: true
                    Image {
                        anchors.fill: parent
                        source: root.home.clockBgSource
                        fillMode: Image.PreserveAspectCrop
                    }
                    Rectangle { anchors.fill: parent; color: "black"; opacity: 0.18; radius: 20 }
                }
                Column {
                    anchors.centerIn: parent
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.home.clockTime + ", " + root.home.clockDate
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.home.clockTime
                        font: TdxTheme.font(38, Font.Bold)
                        color: "white"
                        Accessible.ignored: true
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.home.clockDate
                        font: TdxTheme.font(15)
                        color: "white"
                        Accessible.ignored: true
                    }
                }
                ShVeilButtonStyle {
                    id: clockMore
                    objectName: "clockOptions"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.topMargin: 5
                    anchors.rightMargin: 6
                    radius: 6
                    veil: "white"
                    // The clock keeps its gradient in both modes: the page's ring fades into it.
                    ring: TdxRoles.clockRing
                    pressedVeil: null
                    hover: 0.07
                    press: 0.14
                    disabledOpacity: 0.4
                    Accessible.name: "Clock card options"
                    ToolTip.text: "More"
                    ToolTip.visible: hovered && !clockMenu.visible && Window.window !== null
                    ToolTip.delay: 600
                    onClicked: clockMenu.open()
                    contentItem: Item {
                        implicitWidth: 26
                        implicitHeight: 22
                        ShIcon { anchors.centerIn: parent; code: 0xE712; size: 13; color: "white" }
                    }
                    ShMenu {
                        id: clockMenu
                        y: clockMore.height
                        ShMenuItem { label: "Change background image"; onTriggered: root.home.pickClockBg() }
                        ShMenuItem {
                            label: "Reset to default background"
                            visible: root.home.hasClockBg
                            height: visible ? implicitHeight : 0
                            onTriggered: root.home.removeClockBg()
                        }
                    }
                }
            }
        }

        // The shown day.
        Item {
            width: parent.width
            height: 48
            ShHeaderIconButton {
                objectName: "agendaSchedule"
                anchors.left: parent.left
                anchors.leftMargin: 8.5
                anchors.verticalCenter: parent.verticalCenter
                width: TdxTheme.headerIcon
                height: TdxTheme.headerIcon
                radius: TdxTheme.headerIconRadius
                glyph: 0xE710
                glyphSize: 12.5
                color: root.muted
                chrome: false
                enabled: ShSchedule.available
                tip: enabled ? "Schedule a meeting" : ShSchedule.unavailableTip
                onClicked: ShSchedule.open(null)
            }
            ShVeilButtonStyle {
                id: dayButton
                objectName: "agendaDay"
                anchors.centerIn: parent
                radius: 6
                veil: root.veil
                pressedVeil: null
                hover: 0.07
                press: 0.14
                disabledOpacity: 0.4
                Accessible.name: "Pick a day"
                ToolTip.text: "Pick a day"
                ToolTip.visible: hovered && Window.window !== null
                ToolTip.delay: 600
                onClicked: root.showPicker = !root.showPicker
                contentItem: Row {
                    spacing: 6
                    topPadding: 4
                    bottomPadding: 4
                    leftPadding: 8
                    rightPadding: 8
                    Text {
                        objectName: "agendaHead"
                        text: root.home.agendaHead
                        font: TdxTheme.font(14.5, Font.DemiBold)
                        color: root.ink
                        Accessible.role: Accessible.Heading
                    }
                    ShIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: 1
                        code: root.showPicker ? 0xE70E : 0xE70D
                        size: 10
                        color: root.ink
                    }
                }
                ShFitPopup {
                    id: picker
                    anchorItem: dayButton
                    align: ShPopupFit.Centre
                    padding: 0
                    visible: root.showPicker
                    onClosed: root.showPicker = false
                    contentItem: Loader {
                        active: root.showPicker
                        sourceComponent: ShDayPicker {
                            selected: ShMonthDays.dayStart(new Date(Date.now() + root.home.agendaOffset * 86400000))
                            onPick: (day) => {
                                root.showPicker = false
                                root.home.agendaPick(day)
                            }
                        }
                    }
                }
            }
            Divider { anchors.bottom: parent.bottom }
        }

        // Day navigation.
        Item {
            width: parent.width
            height: 43
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 11.5
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                ShVeilButtonStyle {
                    objectName: "agendaToday"
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 13
                    veil: root.veil
                    pressedVeil: null
                    hover: 0.07
                    press: 0.14
                    disabledOpacity: 0.4
                    Accessible.name: "Today"
                    ToolTip.text: "Back to today"
                    ToolTip.visible: hovered && Window.window !== null
                    ToolTip.delay: 600
                    onClicked: root.moveDay(0)
                    contentItem: Item {
                        implicitWidth: todayRow.implicitWidth
                        implicitHeight: todayRow.implicitHeight
                        ShRoundFill {
                            anchors.fill: parent
                            radius: 13
                            color: TdxRoles.homeCard
                            edge: TdxRoles.homeButtonEdge
                            edgeWidth: 1
                        }
                        Row {
                            id: todayRow
                            spacing: 5
                            topPadding: 3
                            bottomPadding: 3
                            leftPadding: 10
                            rightPadding: 10
                            ShIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                code: root.home.agendaOffset === 0 ? 0xE787 : root.home.agendaOffset > 0 ? 0xE72B : 0xE72A
                                size: 11
                                color: root.ink
                            }
                            Text { text: "Today"; font: TdxTheme.font(12); color: root.ink }
                        }
                    }
                }
                ShHeaderIconButton {
                    width: 28; height: 28; radius: 6; glyph: 0xE76B; glyphSize: 11; color: root.muted; chrome: false
                    tip: "Previous day"
                    onClicked: root.moveDay(root.home.agendaOffset - 1)
                }
                ShHeaderIconButton {
                    objectName: "agendaNextDay"
                    width: 28; height: 28; radius: 6; glyph: 0xE76C; glyphSize: 11; color: root.muted; chrome: false
                    tip: "Next day"
                    onClicked: root.moveDay(root.home.agendaOffset + 1)
                }
            }
            ShHeaderIconButton {
                id: navMore
                anchors.right: parent.right
                anchors.rightMargin: 11.5
                anchors.verticalCenter: parent.verticalCenter
                width: 28; height: 28; radius: 6; glyph: 0xE712; glyphSize: 12; color: root.muted; chrome: false
                tip: "More"
                onClicked: navMenu.open()
                ShMenu {
                    id: navMenu
                    y: navMore.height
                    ShMenuItem {
                        label: "Refresh"
                        onTriggered: {
                            root.home.refreshAgenda(true)
                            root.home.loadPersonalMeeting()
                        }
                    }
                    ShMenuItem { label: "Open Meetings"; onTriggered: root.home.navTo(1) }
                }
            }
            Divider { anchors.bottom: parent.bottom }
        }

        // The day's meetings.
        ScrollView {
            id: scroll
            width: parent.width
            height: column.height - 112 - 48 - 43 - 38
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            contentWidth: availableWidth

            Column {
                width: scroll.availableWidth
                topPadding: 4
                bottomPadding: 8.5
                Column {
                    x: 15
                    width: parent.width - 30
                    spacing: 5.5
                    Repeater {
                        id: dayCards
                        model: root.home.agendaDay
                        ShAgendaItemCard {
                            required property var model
                            width: parent.width
                            item: model
                            home: root.home
                            lib: root.lib
                            openRecording: root.openRecording
                        }
                    }
                }
                Column {
                    id: emptyDay
                    visible: dayCards.count === 0
                    width: parent.width
                    // A short card keeps the words whole: the gap above and then the drawing give way.
                    readonly property real room: scroll.height - 12.5 - emptyText.height
                    readonly property real gap: Math.max(0, Math.min(30, room - 88))
                    readonly property real mark: Math.min(88, room - gap)
                    Item { width: 1; height: root.home.agendaEmptyIsNote ? 0 : emptyDay.gap }
                    ShEmptyDayMark {
                        visible: !root.home.agendaEmptyIsNote && emptyDay.mark >= 32
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: emptyDay.mark
                        height: emptyDay.mark
                    }
                    Text {
                        id: emptyText
                        objectName: "agendaEmpty"
                        x: 15
                        width: parent.width - 30
                        topPadding: 6.5
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: root.home.agendaEmptyText
                        font: TdxTheme.font(13.5)
                        color: root.muted
                    }
                }
            }
        }

        // The recordings.
        ShVeilButtonStyle {
            objectName: "agendaRecordings"
            width: parent.width
            radius: 0
            veil: root.veil
            pressedVeil: null
            hover: 0.07
            press: 0.14
            disabledOpacity: 0.4
            Accessible.name: "Open recordings"
            ToolTip.text: "Open your recordings"
            ToolTip.visible: hovered && Window.window !== null
            ToolTip.delay: 600
            onClicked: root.home.navTo(2)
            contentItem: Item {
                implicitHeight: 38
                Divider { anchors.top: parent.top }
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 13.5
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    Text { text: "Open recordings"; font: TdxTheme.font(14); color: root.ink }
                    ShIcon { anchors.verticalCenter: parent.verticalCenter; code: 0xE76C; size: 10; color: root.ink }
                }
            }
        }
    }
}
