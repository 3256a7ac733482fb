import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home

// The Home page: New meeting (with its options), Join, Schedule, Share screen and My Notes over
// the home backdrop; the clock and agenda card beside them when there is room and it is not
// docked; the banner of a meeting on another device on top; the Get started card over all.
Item {
    id: root

    // The home model.
    property var home: ShHomeModel
    // The switch centre (visible, tag, title, switchHere(), dismiss()), or null for no banner.
    property var seat: null
    // For the agenda cards' recording line: an index with agendaRecFor(meetingId, start,
    // durationMin) and an opener taking a recording ID; null leaves the line out.
    property var lib: null
    property var openRecording: null
    // The Get started card, laid over the whole page by the shell; null for none.
    property Component getStarted: null

    property bool showNewOptions: false
    readonly property bool dark: ShThemeState.dark
    readonly property bool live: ShLive.live
    // The notice hanging over the window (the meeting reminder), in this page's coordinates.
    readonly property rect notice: {
        void width
        void height
        const n = root.home.noticeRect
        return n && n.width > 0 ? mapFromItem(null, n.x, n.y, n.width, n.height) : Qt.rect(0, 0, 0, 0)
    }
    readonly property bool agendaBeside: (!home.agendaDocked || home.actOpen) && width >= 700

    ShRoundFill { anchors.fill: parent; radius: 10; gradient: TdxTheme.HomeMesh }
    ShRoundFill { anchors.fill: parent; radius: 10; gradient: TdxTheme.HomeMesh2 }

    // The tile icons, on a 24 canvas stretched to 43 by 43.
    component Fill: ShPathShape {
        anchors.fill: parent
        canvas: Qt.size(24, 24)
    }
    component CameraMark: Item {
        Fill {
            data: "M5.5,6 H13 A3,3 0 0 1 16,9 V15 A3,3 0 0 1 13,18 H5.5 A3,3 0 0 1 2.5,15 V9 A3,3 0 0 1 5.5,6 Z M16.8,10.4 L21.5,7.6 V16.4 L16.8,13.6 Z"
            color: "white"
        }
        ShPathStroke {
            visible: !root.home.startWithVideo
            anchors.fill: parent
            data: "M3.5,20.5 L20.5,3.5"
            color: TdxTheme.alertRed
            lineWidth: 6.45
        }
        ShPathStroke {
            visible: !root.home.startWithVideo
            anchors.fill: parent
            data: "M3.5,20.5 L20.5,3.5"
            color: "white"
            lineWidth: 2.6875
        }
    }
    component JoinMark: Item {
        Fill {
            data: "M8.2,4 H15.8 A4.2,4.2 0 0 1 20,8.2 V15.8 A4.2,4.2 0 0 1 15.8,20 H8.2 A4.2,4.2 0 0 1 4,15.8 V8.2 A4.2,4.2 0 0 1 8.2,4 Z"
            color: root.live ? TdxTheme.liveMark : "white"
        }
        ShPathStroke {
            anchors.fill: parent
            data: "M12,8 V16 M8,12 H16"
            color: root.live ? TdxTheme.liveMarkInk : TdxTheme.brand
            lineWidth: 3.7625
        }
    }
    component CalendarMark: Item {
        Fill {
            data: "M7.5,5 H16.5 A3.5,3.5 0 0 1 20,8.5 V16.5 A3.5,3.5 0 0 1 16.5,20 H7.5 A3.5,3.5 0 0 1 4,16.5 V8.5 A3.5,3.5 0 0 1 7.5,5 Z M7.4,3.6 A1,1 0 0 1 9.4,3.6 V7 H7.4 Z M14.6,3.6 A1,1 0 0 1 16.6,3.6 V7 H14.6 Z"
            color: "white"
        }
        ShPathStroke {
            anchors.fill: parent
            data: "M4,9 H20"
            color: TdxTheme.brand
            lineWidth: 2.15
            capStyle: Qt.FlatCap
        }
        Fill {
            data: "M8.05,4.4 H8.75 V6.3 H8.05 Z M15.25,4.4 H15.95 V6.3 H15.25 Z"
            color: TdxTheme.brand
        }
        Text {
            objectName: "todayNumber"
            y: 14.691666666666665
            width: 43
            height: 23.829166666666666
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: root.home.todayDay >= 1 ? String(root.home.todayDay) : ""
            font: TdxTheme.font(17.916666666666668, Font.Bold)
            color: TdxTheme.brand
        }
    }
    component ShareMark: Item {
        Fill {
            data: "M7,6 H17 A3,3 0 0 1 20,9 V15 A3,3 0 0 1 17,18 H7 A3,3 0 0 1 4,15 V9 A3,3 0 0 1 7,6 Z"
            color: root.live ? TdxTheme.liveMark : "white"
        }
        ShPathStroke {
            anchors.fill: parent
            data: "M12,15.2 V9 M9.2,11.6 L12,8.8 L14.8,11.6"
            color: root.live ? TdxTheme.liveMarkInk : TdxTheme.brand
            lineWidth: 3.5833333333333335
            joinStyle: Qt.RoundJoin
        }
    }
    component NotesMark: Fill {
        data: "M14.8,4.6 A1.6,1.6 0 0 1 17.1,4.6 L19.4,6.9 A1.6,1.6 0 0 1 19.4,9.2 L10,18.6 L5,19.5 L5.9,14.5 Z M5.5,3.6 L6.1,5.2 L7.7,5.8 L6.1,6.4 L5.5,8 L4.9,6.4 L3.3,5.8 L4.9,5.2 Z"
        color: "white"
    }

    Column {
        anchors.fill: parent
        spacing: 0

        Item {
            id: stripRow
            visible: root.seat !== null && root.seat.visible
            width: parent.width
            height: visible ? strip.height + 32 : 0
            // A notice hanging over the strip's right end (the meeting reminder) would hide its
            // Switch: the strip moves left of it, and narrows when it must.
            readonly property rect notice: root.notice
            readonly property bool crossed: notice.width > 0 && notice.y < height && notice.y + notice.height > 0
                                            && notice.x < width - 20
            readonly property real clearRight: crossed ? notice.x - 12 : width - 20
            ShSwitchStrip {
                id: strip
                objectName: "switchStrip"
                seat: root.seat
                y: 14
                width: Math.max(0, Math.min(760, stripRow.clearRight - 20))
                x: Math.max(20, Math.min((parent.width - width) / 2, stripRow.clearRight - width))
            }
        }

        Row {
            id: homeRow
            width: parent.width
            height: parent.height - (strip.parent.visible ? strip.parent.height : 0)

            ScrollView {
                id: tilesColumn
                width: parent.width - (root.agendaBeside ? Math.max(363.5, parent.width * 0.4) : 0)
                height: parent.height
                contentWidth: availableWidth
                clip: true

                Item {
                    // The insets above and below (32 and 70) give way before the tiles scroll, so a
                    // short page still shows them and the hint bar under them whole.
                    readonly property real spare: tilesColumn.availableHeight - tiles.height
                    width: tilesColumn.availableWidth
                    height: Math.max(tilesColumn.availableHeight, tiles.height + 16)
                    Column {
                        id: tiles
                        width: 332
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: parent.spare >= 102 ? (parent.height - height) / 2 + (32 - 70) / 2
                                               : Math.max(8, parent.spare * 32 / 102)
                        spacing: 16

                        Row {
                            spacing: 16
                            // The New meeting card, with its options chevron.
                            Item {
                                width: 158
                                height: join.height
                                ShRoundFill {
                                    anchors.fill: parent
                                    radius: 22
                                    color: TdxRoles.homeGlass
                                    edge: TdxRoles.homeGlassEdge
                                    edgeWidth: 1
                                }
                                Column {
                                    y: 20
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    spacing: 12
                                    ShVeilButtonStyle {
                                        objectName: "newMeeting"
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        radius: TdxTheme.tileRadius
                                        veil: root.dark ? "white" : "black"
                                        pressedVeil: null
                                        hover: 0.07
                                        press: 0.14
                                        disabledOpacity: 0.4
                                        Accessible.name: root.live ? "Return to meeting" : "New meeting"
                                        ToolTip.text: root.live ? "Return to meeting"
                                                      : root.home.startWithVideo ? "Start an instant meeting (video on)"
                                                                                 : "Start an instant meeting (video off)"
                                        ToolTip.visible: hovered && Window.window !== null
                                        ToolTip.delay: 600
                                        onClicked: root.home.newMeeting(false)
                                        contentItem: Item {
                                            implicitWidth: TdxTheme.tile
                                            implicitHeight: TdxTheme.tile
                                            ShRoundFill { anchors.fill: parent; radius: TdxTheme.tileRadius; gradient: TdxTheme.NewMeeting }
                                            CameraMark { visible: !root.live; anchors.centerIn: parent; width: 43; height: 43 }
                                            Item {
                                                visible: root.live
                                                anchors.centerIn: parent
                                                width: 61
                                                height: 48
                                                ShPathShape {
                                                    anchors.centerIn: parent
                                                    width: 42
                                                    height: 33
                                                    canvas: Qt.size(42, 33)
                                                    data: "M0.8,13 L16,1 L16,8.4 C29.5,8.4 39.5,16 41,32 C35,23.5 27,19.4 16,19.4 L16,25.6 Z"
                                                    color: "white"
                                                }
                                            }
                                            ShSpinner { visible: root.home.startBusy; anchors.centerIn: parent; ink: "white" }
                                        }
                                    }
                                    Row {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        height: 22
                                        spacing: 1.5
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: root.live ? "Return to meeting" : "New meeting"
                                            font: TdxTheme.font(14.5, Font.DemiBold)
                                            color: TdxTheme.primaryInk
                                            Accessible.ignored: true
                                        }
                                        Item {
                                            visible: !root.live
                                            width: 22
                                            height: 22
                                            Rectangle {
                                                anchors.fill: parent
                                                radius: 11
                                                color: root.showNewOptions ? TdxRoles.toggledFill : "transparent"
                                            }
                                            ShHeaderIconButton {
                                                id: chevron
                                                objectName: "newOptions"
                                                anchors.fill: parent
                                                radius: 11
                                                glyph: 0xE70D
                                                glyphSize: 9
                                                color: TdxTheme.mutedInk
                                                chrome: false
                                                tip: "New meeting options"
                                                onClicked: root.showNewOptions = !root.showNewOptions
                                            }
                                            ShFitPopup {
                                                anchorItem: chevron
                                                align: ShPopupFit.Centre
                                                objectName: "newOptionsPopup"
                                                padding: 0
                                                visible: root.showNewOptions
                                                // The options take the keyboard, so that Tab reaches them and
                                                // Escape closes them; the chevron has it back after.
                                                focus: true
                                                onClosed: {
                                                    root.showNewOptions = false
                                                    const now = chevron.Window.activeFocusItem
                                                    if (!now || now === chevron.Window.contentItem)
                                                        chevron.forceActiveFocus(Qt.TabFocusReason)
                                                }
                                                contentItem: ShNewMeetingOptions { home: root.home }
                                            }
                                        }
                                    }
                                }
                            }
                            ShTileCard {
                                id: join
                                objectName: "tileJoin"
                                label: "Join"
                                labelTop: 1.5
                                tip: "Join a meeting"
                                fill: TdxTheme.TileGradJoin
                                wide: false
                                off: root.live
                                mark: Component { JoinMark {} }
                                onActivated: root.home.openJoin("", "")
                            }
                        }
                        Row {
                            spacing: 16
                            ShTileCard {
                                objectName: "tileSchedule"
                                label: "Schedule"
                                labelTop: 0
                                tip: ShSchedule.available ? "Schedule a meeting" : ShSchedule.unavailableTip
                                fill: TdxTheme.TileGradSchedule
                                wide: false
                                off: !ShSchedule.available
                                offReason: ""
                                mark: Component { CalendarMark {} }
                                onActivated: ShSchedule.open(null)
                            }
                            ShTileCard {
                                objectName: "tileShare"
                                label: "Share screen"
                                labelTop: 0
                                tip: root.home.shareBlocked.length > 0 ? root.home.shareBlocked
                                                                       : "Start a meeting and share your screen"
                                fill: TdxTheme.TileGradShare
                                wide: false
                                off: root.live || root.home.shareBlocked.length > 0
                                offReason: root.home.shareBlocked.length > 0 ? "" : " (not available during a meeting)"
                                mark: Component { ShareMark {} }
                                onActivated: root.home.newMeeting(true)
                            }
                        }
                        ShTileCard {
                            objectName: "tileNotes"
                            label: "My Notes"
                            labelTop: 0
                            tip: "Open My Notes"
                            fill: TdxTheme.TileGradBoard
                            wide: true
                            off: false
                            mark: Component { NotesMark {} }
                            onActivated: root.home.openNotes()
                        }
                        ShInfoBar {
                            objectName: "homeHint"
                            visible: root.home.hintText.length > 0
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 316.5
                            message: root.home.hintText
                            severity: root.home.hintSeverity
                            closable: true
                            onClose: root.home.clearHint()
                        }
                    }
                }
            }

            Item {
                id: agendaColumn
                visible: root.agendaBeside
                width: root.agendaBeside ? parent.width - tilesColumn.width : 0
                height: parent.height
                // Above the Get started card when the two would meet: a narrow page (the
                // assistant docked) puts the agenda over the card's corner.
                readonly property bool meets: tilesColumn.width + 340 > root.gsLeft - 8
                readonly property real room: meets ? Math.min(height, root.gsTop - homeRow.y - 8) : height
                // Below this the agenda would cut its first meeting; the Get started card folds.
                readonly property real leastHeight: 336
                readonly property bool crowded: meets && height > 0 && root.gsOpenTop > homeRow.y
                                                && Math.min(height, root.gsOpenTop - homeRow.y - 8) - 40 < leastHeight
                ShAgendaCard {
                    objectName: "homeAgenda"
                    y: Math.max(20, (agendaColumn.room - height) / 2)
                    width: 340
                    height: Math.max(Math.min(504, agendaColumn.room - 40), Math.min(agendaColumn.leastHeight, agendaColumn.height - 40))
                    home: root.home
                    lib: root.lib
                    openRecording: root.openRecording
                }
            }
        }
    }

    Loader {
        id: getStartedLoader
        anchors.fill: parent
        sourceComponent: root.getStarted
    }
    readonly property real gsLeft: getStartedLoader.item ? getStartedLoader.item.cardLeft : width
    readonly property real gsTop: getStartedLoader.item ? getStartedLoader.item.cardTop : height
    readonly property real gsOpenTop: getStartedLoader.item ? getStartedLoader.item.openTop : height
    Binding {
        target: getStartedLoader.item
        when: getStartedLoader.item !== null
        property: "foldWanted"
        value: agendaColumn.visible && agendaColumn.crowded
    }
}
