import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Notify
import Tandro.Auth
import Tandro.Watch
import Tandro.Services
import Tandro.Shell

// The app's menus, in the theme's colours. The File menu has no item that opens a second main
// window. An entry that cannot act now is disabled and says why (ShMenuGate). Over the landing
// the bar keeps the landing's light look.
MenuBar {
    id: bar

    readonly property bool landing: !ShRootState.shellSignedIn && ShAuthModel.pane === ShAuthModel.Landing

    // The gate's answers; reading its count makes a binding that asks ask again on a change.
    function can(name: string): bool {
        void ShMenuGate.revision;
        return ShMenuGate.can(name);
    }
    function tip(name: string): string {
        void ShMenuGate.revision;
        return ShMenuGate.tip(name);
    }

    delegate: MenuBarItem {
        id: entry
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        leftPadding: 12
        rightPadding: 12
        contentItem: IconLabel {
            id: title
            spacing: entry.spacing
            mirrored: entry.mirrored
            display: entry.display
            alignment: Qt.AlignLeft
            icon: entry.icon
            text: entry.text
            font: entry.font
            // The properties, not the functions alone, so a live theme switch repaints the bar.
            color: bar.landing ? ShMenuLook.barInkFor(true) : ShMenuLook.barInk

            // The mnemonic, the title's first letter, underlined while the menus are open.
            Rectangle {
                visible: bar.opened && entry.text.length > 0
                y: (title.height + letter.tightBoundingRect.height) / 2 + 1
                width: letter.advanceWidth
                height: 1
                color: bar.landing ? ShMenuLook.barInkFor(true) : ShMenuLook.barInk
                TextMetrics {
                    id: letter
                    font: entry.font
                    text: entry.text.charAt(0)
                }
            }
        }
        background: Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            color: entry.down || entry.highlighted ? (bar.landing ? TdxRoles.landingMenuHighlight : ShMenuLook.barHighlight)
                                                  : "transparent"
        }

        // The bar keeps its "a menu is open" state when a menu closes by Escape while the pointer
        // rests on the menu's title, so the next click on the title only closed what was closed.
        // Escape is taken here instead: the title takes no input for the moment its menu closes,
        // which has the bar let go of the menu.
        Binding {
            target: entry.menu
            property: "closePolicy"
            value: T.Popup.CloseOnPressOutside
            when: entry.menu !== null
        }
        Shortcut {
            sequence: "Escape"
            enabled: entry.menuShown
            onActivated: entry.closeMenu()
        }
        function closeMenu() {
            const was = entry.enabled
            entry.enabled = false
            entry.menu.close()
            entry.enabled = was
        }
        readonly property bool menuShown: entry.menu !== null && entry.menu.visible
        onMenuShownChanged: bar.opened = bar.anyOpen()
    }

    // True while one of the menus is open; each title says when its menu opens or closes.
    property bool opened: false
    function anyOpen() {
        for (let i = 0; i < count; ++i) {
            const e = itemAt(i)
            if (e && e.menu && e.menu.visible)
                return true
        }
        return false
    }

    function open(entry) {
        if (!entry || (entry.menu && entry.menu.visible))
            return
        if (!bar.anyOpen())
            bar.focusWas = bar.Window.activeFocusItem
        entry.triggered()
    }

    // What had the keyboard before the keys opened the menus; it has it again once they close.
    // A closing menu hands the keyboard to the window's content, where the header's stops are not.
    property Item focusWas: null
    onOpenedChanged: {
        if (bar.opened || !bar.focusWas)
            return
        const was = bar.focusWas
        Qt.callLater(() => {
            if (bar.opened || bar.focusWas !== was)
                return
            bar.focusWas = null
            if (was.visible && was.enabled)
                was.forceActiveFocus(Qt.PopupFocusReason)
        })
    }

    // F10, or Alt pressed and let go alone, opens the first menu with the keyboard in it, as
    // desktop menu bars do; the arrows go on from there.
    Shortcut {
        sequence: "F10"
        enabled: bar.count > 0 && bar.enabled
        onActivated: bar.open(bar.itemAt(0))
    }
    // Alt with a title's first letter opens its menu; in a meeting those chords are the meeting's.
    Binding {
        target: ShShortcutCommands
        property: "menuLetters"
        value: {
            let letters = ""
            for (let i = 0; i < bar.count; ++i)
                letters += bar.itemAt(i) ? bar.itemAt(i).text.charAt(0) : ""
            return letters
        }
    }
    // An open menu keeps Alt's press from closing it: the tap closes it on release.
    Binding {
        target: ShShortcutCommands
        property: "menuOpenIn"
        value: bar.opened ? bar.Window.window : null
    }
    Connections {
        target: ShShortcutCommands
        function onMenuLetter(window, letter) {
            if (window !== bar.Window.window || !bar.enabled)
                return
            for (let i = 0; i < bar.count; ++i) {
                const e = bar.itemAt(i)
                if (e && e.enabled && e.text.charAt(0).toUpperCase() === letter) {
                    bar.open(e)
                    return
                }
            }
        }
        // A second tap closes the open menu, and the keyboard goes back to where it was.
        function onAltTapped(window) {
            if (window !== bar.Window.window || !bar.enabled || bar.count === 0)
                return
            for (let i = 0; i < bar.count; ++i) {
                const e = bar.itemAt(i)
                if (e && e.menuShown) {
                    e.closeMenu()
                    return
                }
            }
            bar.open(bar.itemAt(0))
        }
    }

    background: Rectangle {
        implicitHeight: 40
        objectName: "menuBarFill"
        color: bar.landing ? ShMenuLook.barFor(true) : ShMenuLook.bar
    }

    ShMenu {
        title: "Tandro"
        ShMenuItem {
            tip: bar.tip("settings")
            action: Action {
                text: "Settings…"
                shortcut: "Ctrl+,"
                enabled: bar.can("settings")
                onTriggered: ShCommands.settings()
            }
        }
        MenuSeparator {}
        ShMenuItem {
            tip: bar.tip("quit")
            action: Action {
                text: "Quit Tandro"
                shortcut: "Ctrl+Q"
                enabled: bar.can("quit")
                onTriggered: ShCommands.quit()
            }
        }
    }
    ShMenu {
        title: "File"
        ShMenuItem {
            tip: bar.tip("newMeeting")
            action: Action {
                text: "New meeting"
                enabled: bar.can("newMeeting")
                onTriggered: ShCommands.newMeeting()
            }
        }
        ShMenuItem {
            tip: bar.tip("joinMeeting")
            action: Action {
                text: "Join a meeting…"
                enabled: bar.can("joinMeeting")
                onTriggered: ShCommands.joinMeeting()
            }
        }
        ShMenuItem {
            tip: bar.tip("shareScreen")
            action: Action {
                text: "Share screen"
                enabled: bar.can("shareScreen")
                onTriggered: ShCommands.shareScreen()
            }
        }
        ShMenuItem {
            tip: bar.tip("returnToMeeting")
            action: Action {
                text: "Return to meeting"
                enabled: bar.can("returnToMeeting")
                onTriggered: ShCommands.returnToMeeting()
            }
        }
    }
    ShMenu {
        id: viewMenu
        title: "View"
        ShMenuItem {
            tip: bar.tip("search")
            action: Action {
                text: "Search"
                shortcut: "Ctrl+E"
                enabled: bar.can("search")
                onTriggered: ShCommands.search()
            }
        }
        MenuSeparator {}
        ShShortcutItems {
            menu: viewMenu
            entries: ShShortcutCommands.viewItems
            gate: bar
        }
    }
    ShMenu {
        id: meetingMenu
        title: "Meeting"
        ShShortcutItems {
            menu: meetingMenu
            entries: ShShortcutCommands.meetingItems
            gate: bar
        }
    }
    ShMenu {
        title: "Help"
        ShMenuItem {
            tip: bar.tip("assistant")
            action: Action {
                text: "Tandro Assistant"
                enabled: bar.can("assistant")
                onTriggered: ShCommands.assistant()
            }
        }
        ShMenuItem {
            tip: bar.tip("support")
            action: Action {
                text: "Tandro Support"
                enabled: bar.can("support")
                onTriggered: ShCommands.support()
            }
        }
        ShMenuItem {
            tip: bar.tip("feedback")
            action: Action {
                text: "Give feedback..."
                enabled: bar.can("feedback")
                onTriggered: ShCommands.feedback()
            }
        }
        ShMenuItem {
            tip: bar.tip("reportProblem")
            action: Action {
                text: "Report problem..."
                enabled: bar.can("reportProblem")
                onTriggered: ShCommands.reportProblem()
            }
        }
        MenuSeparator {}
        ShMenuItem {
            tip: bar.tip("checklist")
            action: Action {
                text: "Test checklist"
                enabled: bar.can("checklist")
                onTriggered: ShCommands.checklist()
            }
        }
        ShMenuItem {
            tip: bar.tip("deviceTest")
            action: Action {
                text: "Test speaker & microphone"
                enabled: bar.can("deviceTest")
                onTriggered: ShCommands.deviceTest()
            }
        }
        MenuSeparator {}
        ShMenuItem {
            tip: bar.tip("checkForUpdates")
            action: Action {
                text: "Check for updates"
                enabled: bar.can("checkForUpdates")
                onTriggered: ShCommands.checkForUpdates()
            }
        }
        ShMenuItem {
            tip: bar.tip("whatsNew")
            action: Action {
                text: "Discover what's new"
                enabled: bar.can("whatsNew")
                onTriggered: ShCommands.whatsNew()
            }
        }
        ShMenuItem {
            tip: bar.tip("privacy")
            action: Action {
                text: "Privacy"
                enabled: bar.can("privacy")
                onTriggered: ShCommands.privacy()
            }
        }
    }
}
