import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Services
import Tandro.Auth
import Tandro.Chrome

// The signed-in title bar's trailing controls: create, the Activity Center bell, the calendar
// and the avatar with the profile menu and card. The bar loads it by address only once signed
// in.
Row {
    id: trail

    required property ShTitleBar bar

    // Asks before signing out of every account and says what is not built; only a signed-in
    // bar needs it.
    ShAlert {
        id: alertBox
        objectName: "alert"
    }

    // A toggle of the bar. One whose area this build lacks stays pointable, so its tooltip can
    // say why, but is dimmed and does nothing.
    component ChromeToggle: ShVeilButtonStyle {
        id: toggle
        property string tip
        property bool built: true
        signal toggled
        radius: TdxTheme.headerIconRadius
        veil: trail.bar.veil
        pressedVeil: trail.bar.pressedVeil
        hover: built ? 1 : 0
        press: built ? 1 : 0
        disabledOpacity: 0.4
        opacity: built ? 1 : 0.4
        onClicked: if (built) toggled()
        focusPolicy: Qt.TabFocus
        implicitWidth: 32
        implicitHeight: 32
        ToolTip.text: tip
        ToolTip.visible: hovered && tip.length > 0 && Window.window !== null
        ToolTip.delay: 600
        Accessible.role: Accessible.Button
    }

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
        color: trail.bar.ink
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
                color: ShHomeModel.actOpen ? trail.bar.veil : "transparent"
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
                    color: trail.bar.ink
                }
                ShPathStroke {
                    anchors.fill: parent
                    canvas: Qt.size(20, 20)
                    data: ShHomeModel.actOpen
                          ? "M5,14.5 H15 C13.8,13.3 13.5,12 13.5,10.5 V9 A3.5,3.5 0 0 0 6.5,9 V10.5 C6.5,12 6.2,13.3 5,14.5 Z M10,3.4 V5.3"
                          : "M5,14.5 H15 C13.8,13.3 13.5,12 13.5,10.5 V9 A3.5,3.5 0 0 0 6.5,9 V10.5 C6.5,12 6.2,13.3 5,14.5 Z M8.5,16.6 A1.6,1.6 0 0 0 11.5,16.6 M10,3.4 V5.3"
                    color: trail.bar.ink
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
        tip: built ? ShChrome.calendarTip(trail.bar.calendarShown) : qsTr("Calendar: ") + ShChrome.notBuilt
        Accessible.name: trail.bar.calendarShown ? qsTr("Close calendar side panel") : qsTr("Open calendar side panel")
        onToggled: ShHomeModel.toggleCalendar()
        contentItem: Item {
            ShRoundFill {
                anchors.fill: parent
                radius: TdxTheme.headerIconRadius
                color: trail.bar.calendarShown ? trail.bar.veil : "transparent"
            }
            Item {
                anchors.centerIn: parent
                width: 20
                height: 20
                ShPathShape {
                    anchors.fill: parent
                    visible: trail.bar.calendarShown
                    canvas: Qt.size(20, 20)
                    data: "M5.5,4.5 H14.5 A2,2 0 0 1 16.5,6.5 V8 H3.5 V6.5 A2,2 0 0 1 5.5,4.5 Z"
                    color: trail.bar.ink
                }
                ShPathStroke {
                    anchors.fill: parent
                    canvas: Qt.size(20, 20)
                    data: "M5.5,4.5 H14.5 A2,2 0 0 1 16.5,6.5 V14.5 A2,2 0 0 1 14.5,16.5 H5.5 A2,2 0 0 1 3.5,14.5 V6.5 A2,2 0 0 1 5.5,4.5 Z M3.5,8 H16.5 M7,3 V5.5 M13,3 V5.5"
                    color: trail.bar.ink
                }
                ShRoundFill {
                    x: 10.5
                    y: 10.3
                    width: 3.8
                    height: 4
                    radius: 0.9
                    color: trail.bar.ink
                }
            }
        }
    }

    ShVeilButtonStyle {
        id: avatarButton
        objectName: "avatar"
        anchors.verticalCenter: parent.verticalCenter
        radius: 8
        veil: trail.bar.veil
        pressedVeil: trail.bar.pressedVeil
        hover: 1
        press: 1
        disabledOpacity: 0.4
        focusPolicy: Qt.TabFocus
        implicitWidth: 41
        implicitHeight: 40
        ToolTip.text: ShLive.live ? qsTr("Profile · In a meeting") : qsTr("Profile")
        ToolTip.visible: hovered && Window.window !== null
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
            panelWidth: cardLoader.item ? cardLoader.item.width + 32 : areaCard.item ? areaCard.item.implicitWidth + 32 : 300
            x: parent.width - width
            padV: 16
            onClosed: ShCardState.kind = ShCardState.None

            Connections {
                target: ShCardState
                function onKindChanged() {
                    if (ShCardState.kind === ShCardState.SignOut || ShCardState.kind === ShCardState.RemoveAccount
                            || (ShCardState.kind !== ShCardState.None && ShCardState.cardView.toString() !== ""))
                        cardPop.open()
                    else
                        cardPop.close()
                }
            }

            // An unloaded card keeps no room: the panel ends with the card it shows.
            Loader {
                id: cardLoader
                x: 16
                visible: active
                active: (cardPop.opened || cardPop.visible)
                    && (ShCardState.kind === ShCardState.SignOut || ShCardState.kind === ShCardState.RemoveAccount)
                sourceComponent: ShCardState.kind === ShCardState.RemoveAccount ? removeCard : signOutCard
            }
            // The other cards come from their own area.
            Loader {
                id: areaCard
                objectName: "areaCard"
                x: 16
                visible: active
                active: (cardPop.opened || cardPop.visible) && !cardLoader.active
                Component.onCompleted: load()
                onActiveChanged: load()
                function load() {
                    if (active)
                        setSource(ShCardState.cardView, { kind: ShCardState.kind, dark: ShThemeState.dark })
                }
                Connections {
                    target: areaCard.item
                    ignoreUnknownSignals: true
                    function onClose() { cardPop.close() }
                }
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
