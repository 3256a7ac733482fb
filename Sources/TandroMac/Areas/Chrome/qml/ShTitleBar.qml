import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Services
import Tandro.Chrome

// The strip across the top of the main window: the product mark, back, forward and history,
// the search pill, and at the trailing end create, the Activity Center bell, the calendar, the
// avatar and the assistant. Signed out only the mark and the assistant. It draws no background.
Item {
    id: bar

    required property bool signedIn
    required property bool light
    // True while the search field has the keyboard; the shell clears it after a pick.
    property bool searchFocused: false
    // Room kept at the leading edge: the window's own buttons sit there when it draws no frame.
    property real leadingGap: 16

    readonly property color ink: ShChromeLook.color(ShChromeLook.ChromeInk)
    readonly property color veil: ShChromeLook.color(ShChromeLook.ChromeVeil)
    readonly property color pressedVeil: ShChromeLook.color(ShChromeLook.ChromePressedVeil)
    readonly property bool calendarShown: ShHomeModel.agendaDocked && !ShHomeModel.actOpen
    readonly property bool helpOpen: {
        ShHomeModel.helpTick
        return ShChrome.assistantOn(bar.signedIn)
    }

    // Opens the search from the keyboard, as the app's Search command does.
    function focusSearch() {
        if (bar.signedIn)
            field.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    implicitHeight: TdxTheme.titleBarHeight

    // A bar that goes while its field has the keyboard stops the search keys' watch.
    Component.onDestruction: {
        if (field.activeFocus)
            ShSearchKeys.focusChanged(false)
    }
    onSearchFocusedChanged: {
        if (!searchFocused && field.activeFocus)
            sink.forceActiveFocus()
    }

    // Takes the keyboard when the search gives it up.
    Item {
        id: sink
        focus: false
    }

    ShAlert {
        id: alertBox
        objectName: "alert"
    }

    Connections {
        target: ShSearchKeys
        function onCloseRequested() {
            bar.searchFocused = false
        }
    }

    // A toggle of the bar. One whose area this build lacks stays pointable, so its tooltip can
    // say why, but is dimmed and does nothing.
    component ChromeToggle: ShVeilButtonStyle {
        id: toggle
        property string tip
        property bool built: true
        signal toggled
        radius: TdxTheme.headerIconRadius
        veil: bar.veil
        pressedVeil: bar.pressedVeil
        hover: built ? 1 : 0
        press: built ? 1 : 0
        disabledOpacity: 0.4
        opacity: built ? 1 : 0.4
        onClicked: if (built) toggled()
        focusPolicy: Qt.TabFocus
        implicitWidth: 32
        implicitHeight: 32
        ToolTip.text: tip
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 600
        Accessible.role: Accessible.Button
    }

    Row {
        id: lead
        anchors.left: parent.left
        anchors.leftMargin: bar.leadingGap
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6.5
            ShLogoView {
                anchors.verticalCenter: parent.verticalCenter
                size: 20
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Tandro"
                font: TdxTheme.font(15, Font.DemiBold)
                color: bar.light ? TdxTheme.chromeInkLight : ShChromeLook.color(ShChromeLook.ProductInk)
            }
        }

        Item {
            visible: bar.signedIn
            width: 16.5
            height: 1
        }

        Loader {
            active: bar.signedIn
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Row {
                spacing: 6

                ShHeaderIconButton {
                    objectName: "back"
                    width: TdxTheme.headerIcon
                    height: TdxTheme.headerIcon
                    radius: TdxTheme.headerIconRadius
                    glyph: 0xE76B
                    glyphSize: 14
                    color: bar.ink
                    chrome: true
                    tip: qsTr("Back")
                    focusPolicy: Qt.TabFocus
                    enabled: ShHomeModel.navPos >= 1
                    onClicked: ShHomeModel.navBack()
                }
                ShHeaderIconButton {
                    objectName: "forward"
                    width: TdxTheme.headerIcon
                    height: TdxTheme.headerIcon
                    radius: TdxTheme.headerIconRadius
                    glyph: 0xE76C
                    glyphSize: 14
                    color: bar.ink
                    chrome: true
                    tip: qsTr("Forward")
                    focusPolicy: Qt.TabFocus
                    enabled: ShHomeModel.canGoForward
                    onClicked: ShHomeModel.navForward()
                }
                ShHeaderIconButton {
                    id: historyButton
                    objectName: "history"
                    width: TdxTheme.headerIcon
                    height: TdxTheme.headerIcon
                    radius: TdxTheme.headerIconRadius
                    glyph: 0xE81C
                    glyphSize: 15.5
                    color: bar.ink
                    chrome: true
                    tip: qsTr("History")
                    focusPolicy: Qt.TabFocus
                    onClicked: historyPop.opened ? historyPop.close() : historyPop.open()

                    ShHistoryMenu {
                        id: historyPop
                        objectName: "historyMenu"
                    }
                }
            }
        }
    }

    Row {
        id: trail
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Loader {
            active: bar.signedIn
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: Row {
                spacing: 8

                ShHeaderIconButton {
                    id: createButton
                    objectName: "create"
                    anchors.verticalCenter: parent.verticalCenter
                    width: TdxTheme.headerIcon
                    height: TdxTheme.headerIcon
                    radius: TdxTheme.headerIconRadius
                    glyph: 0xE710
                    glyphSize: 15.5
                    color: bar.ink
                    chrome: true
                    tip: qsTr("Create new")
                    focusPolicy: Qt.TabFocus
                    onClicked: createPop.opened ? createPop.close() : createPop.open()

                    ShCreateMenu {
                        id: createPop
                        objectName: "createMenu"
                    }
                }

                ChromeToggle {
                    objectName: "bell"
                    anchors.verticalCenter: parent.verticalCenter
                    built: ShPageTable.hasSide(ShPageTable.Activity)
                    tip: !built ? qsTr("Activity Center: ") + ShChrome.notBuilt
                                : ShHomeModel.actOpen ? qsTr("Hide Activity Center panel") : qsTr("Show Activity Center panel")
                    Accessible.name: ShActivityBadge.label
                    onToggled: ShHomeModel.actOpen = !ShHomeModel.actOpen
                    contentItem: Item {
                        ShRoundFill {
                            anchors.fill: parent
                            radius: TdxTheme.headerIconRadius
                            color: ShHomeModel.actOpen ? bar.veil : "transparent"
                        }
                        Item {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            ShPathShape {
                                anchors.fill: parent
                                visible: ShHomeModel.actOpen
                                canvas: Qt.size(20, 20)
                                data: "M5,14.5 H15 C13.8,13.3 13.5,12 13.5,10.5 V9 A3.5,3.5 0 0 0 6.5,9 V10.5 C6.5,12 6.2,13.3 5,14.5 Z M8.2,16.3 A1.8,1.8 0 0 0 11.8,16.3 Z"
                                color: bar.ink
                            }
                            ShPathStroke {
                                anchors.fill: parent
                                canvas: Qt.size(20, 20)
                                data: ShHomeModel.actOpen
                                      ? "M5,14.5 H15 C13.8,13.3 13.5,12 13.5,10.5 V9 A3.5,3.5 0 0 0 6.5,9 V10.5 C6.5,12 6.2,13.3 5,14.5 Z M10,3.4 V5.3"
                                      : "M5,14.5 H15 C13.8,13.3 13.5,12 13.5,10.5 V9 A3.5,3.5 0 0 0 6.5,9 V10.5 C6.5,12 6.2,13.3 5,14.5 Z M8.5,16.6 A1.6,1.6 0 0 0 11.5,16.6 M10,3.4 V5.3"
                                color: bar.ink
                            }
                            ShBellBadge {
                                badge: ShActivityBadge
                            }
                        }
                    }
                }

                ChromeToggle {
                    objectName: "calendar"
                    anchors.verticalCenter: parent.verticalCenter
                    built: ShPageTable.hasSide(ShPageTable.Agenda)
                    tip: built ? ShChrome.calendarTip(bar.calendarShown) : qsTr("Calendar: ") + ShChrome.notBuilt
                    Accessible.name: bar.calendarShown ? qsTr("Close calendar side panel") : qsTr("Open calendar side panel")
                    onToggled: ShHomeModel.toggleCalendar()
                    contentItem: Item {
                        ShRoundFill {
                            anchors.fill: parent
                            radius: TdxTheme.headerIconRadius
                            color: bar.calendarShown ? bar.veil : "transparent"
                        }
                        Item {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            ShPathShape {
                                anchors.fill: parent
                                visible: bar.calendarShown
                                canvas: Qt.size(20, 20)
                                data: "M5.5,4.5 H14.5 A2,2 0 0 1 16.5,6.5 V8 H3.5 V6.5 A2,2 0 0 1 5.5,4.5 Z"
                                color: bar.ink
                            }
                            ShPathStroke {
                                anchors.fill: parent
                                canvas: Qt.size(20, 20)
                                data: "M5.5,4.5 H14.5 A2,2 0 0 1 16.5,6.5 V14.5 A2,2 0 0 1 14.5,16.5 H5.5 A2,2 0 0 1 3.5,14.5 V6.5 A2,2 0 0 1 5.5,4.5 Z M3.5,8 H16.5 M7,3 V5.5 M13,3 V5.5"
                                color: bar.ink
                            }
                            ShRoundFill {
                                x: 10.5
                                y: 10.3
                                width: 3.8
                                height: 4
                                radius: 0.9
                                color: bar.ink
                            }
                        }
                    }
                }

                ShVeilButtonStyle {
                    id: avatarButton
                    objectName: "avatar"
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 8
                    veil: bar.veil
                    pressedVeil: bar.pressedVeil
                    hover: 1
                    press: 1
                    disabledOpacity: 0.4
                    focusPolicy: Qt.TabFocus
                    implicitWidth: 41
                    implicitHeight: 40
                    ToolTip.text: ShLive.live ? qsTr("Profile · In a meeting") : qsTr("Profile")
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    Accessible.role: Accessible.Button
                    Accessible.name: ShLive.live ? qsTr("Profile, in a meeting") : qsTr("Profile")
                    onClicked: profilePop.opened ? profilePop.close() : profilePop.open()
                    contentItem: Item {
                        ShAvatarBadge {
                            x: 1 + (40 - size) / 2
                            anchors.verticalCenter: parent.verticalCenter
                            size: 28
                            radius: 8
                            fontSize: 13
                            showPresence: true
                        }
                    }

                    ShProfileMenu {
                        id: profilePop
                        objectName: "profileMenu"
                        alert: alertBox
                    }

                    // The profile card under the avatar, while the card state names one.
                    ShPop {
                        id: cardPop
                        objectName: "cardPop"
                        panelWidth: cardLoader.item ? cardLoader.item.width + 32 : 300
                        x: parent.width - width
                        padV: 16
                        onClosed: ShCardState.kind = ShCardState.None

                        Connections {
                            target: ShCardState
                            function onKindChanged() {
                                if (ShCardState.kind === ShCardState.SignOut || ShCardState.kind === ShCardState.RemoveAccount)
                                    cardPop.open()
                                else
                                    cardPop.close()
                            }
                        }

                        Loader {
                            id: cardLoader
                            x: 16
                            active: cardPop.opened || cardPop.visible
                            sourceComponent: ShCardState.kind === ShCardState.RemoveAccount ? removeCard : signOutCard
                        }
                        Component {
                            id: signOutCard
                            ShSignOutCard {
                                onClose: cardPop.close()
                            }
                        }
                        Component {
                            id: removeCard
                            ShRemoveAccountCard {
                                payloadEmail: ShCardState.payloadEmail
                                payloadName: ShCardState.payloadName
                                onClose: cardPop.close()
                            }
                        }
                    }
                }
            }
        }

        ShVeilButtonStyle {
            id: helpToggle
            objectName: "assistant"
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool built: ShPageTable.hasHelp()
            leftPadding: bar.signedIn ? 4 : 0
            radius: 8
            veil: ShChromeLook.plainVeil()
            pressedVeil: null
            hover: built ? 0.07 : 0
            press: built ? 0.14 : 0
            disabledOpacity: 0.4
            opacity: built ? 1 : 0.4
            focusPolicy: Qt.TabFocus
            implicitWidth: 32 + leftPadding
            implicitHeight: 32
            readonly property string tip: !built ? qsTr("Tandro Assistant: ") + ShChrome.notBuilt
                                                 : bar.helpOpen ? qsTr("Hide Tandro Assistant") : qsTr("Show Tandro Assistant")
            ToolTip.text: tip
            ToolTip.visible: hovered
            ToolTip.delay: 600
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Tandro Assistant")
            onClicked: if (built) ShHomeModel.toggleHelp(!bar.signedIn)
            contentItem: Item {
                ShRoundFill {
                    x: helpToggle.leftPadding
                    width: 32
                    height: 32
                    radius: 8
                    color: bar.helpOpen && helpToggle.built ? ShChromeLook.helpOnFill() : "transparent"
                }
                Item {
                    x: helpToggle.leftPadding + 7
                    y: 7
                    width: 18
                    height: 18
                    ShPathShape {
                        anchors.fill: parent
                        canvas: Qt.size(24, 24)
                        data: "M10,3 C10.6,8.2 13.8,11.4 19,12 C13.8,12.6 10.6,15.8 10,21 C9.4,15.8 6.2,12.6 1,12 C6.2,11.4 9.4,8.2 10,3 Z"
                        color: ShChromeLook.helpStar(true, bar.light)
                    }
                    ShPathShape {
                        anchors.fill: parent
                        canvas: Qt.size(24, 24)
                        data: "M19.5,1 C19.75,3 20.5,3.75 22.5,4 C20.5,4.25 19.75,5 19.5,7 C19.25,5 18.5,4.25 16.5,4 C18.5,3.75 19.25,3 19.5,1 Z"
                        color: ShChromeLook.helpStar(false, bar.light)
                    }
                }
            }
        }
    }

    // The search pill, centred in the room between the two ends.
    Item {
        id: pillRoom
        visible: bar.signedIn
        anchors.left: lead.right
        anchors.right: trail.left
        anchors.verticalCenter: parent.verticalCenter
        height: 30

        Item {
            id: pill
            objectName: "searchPill"
            anchors.centerIn: parent
            width: Math.max(0, Math.min(470, pillRoom.width - 28))
            height: 30

            readonly property bool hot: pillHover.hovered || field.activeFocus

            HoverHandler {
                id: pillHover
            }
            ToolTip.text: qsTr("Search your meetings and pages (Ctrl+E)")
            ToolTip.visible: pillHover.hovered && !field.activeFocus
            ToolTip.delay: 600

            ShRoundFill {
                anchors.fill: parent
                radius: 15
                color: ShChromeLook.color(pill.hot ? ShChromeLook.PillHot : ShChromeLook.PillIdle)
            }

            T.TextField {
                id: field
                objectName: "searchField"
                anchors.fill: parent
                leftPadding: 12
                rightPadding: 12
                topPadding: 0
                bottomPadding: 0
                verticalAlignment: TextInput.AlignVCenter
                horizontalAlignment: TextInput.AlignHCenter
                font: TdxTheme.font(13)
                color: ShChromeLook.color(ShChromeLook.SearchInk)
                selectionColor: TdxTheme.brand
                selectedTextColor: "white"
                text: ShHomeModel.searchText
                Accessible.name: qsTr("Search")
                onTextEdited: ShHomeModel.searchText = text
                onActiveFocusChanged: {
                    bar.searchFocused = activeFocus
                    ShSearchKeys.focusChanged(activeFocus)
                }
                Keys.onEscapePressed: {
                    ShHomeModel.searchText = ""
                    bar.searchFocused = false
                }
            }

            Row {
                anchors.centerIn: parent
                visible: ShHomeModel.searchText.length === 0 && !field.activeFocus
                spacing: 6
                ShIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    code: 0xE721
                    size: 12.5
                    color: ShChromeLook.color(ShChromeLook.PlaceholderInk)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Search (Ctrl+E)")
                    font: TdxTheme.font(13)
                    color: ShChromeLook.color(ShChromeLook.PlaceholderInk)
                }
            }
        }
    }
}
