import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Notify
import Tandro.Auth
import Tandro.Watch
import Tandro.Services
import Tandro.Shell

// The menu bar's drop-down menus. The bar makes them when a person first opens one, so the
// controls load then and not with the window. An entry that cannot act now is disabled and says
// why (ShMenuGate).
Item {
    id: root

    required property Item bar
    // In the order of the bar's titles.
    readonly property list<ShMenu> menus: [tandroMenu, fileMenu, viewMenu, meetingMenu, helpMenu]

    // A menu hangs from its title. A press on the title leaves it to the title, which closes it;
    // Escape is the bar's.
    component BarMenu: ShMenu {
        required property int index
        parent: root.bar.titleAt(index)
        y: parent ? parent.height : 0
        closePolicy: Popup.CloseOnPressOutsideParent
        onVisibleChanged: root.bar.menuShown(index, visible)
    }

    BarMenu {
        id: tandroMenu
        title: "Tandro"
        index: 0
        ShMenuItem {
            tip: root.bar.tip("settings")
            keys: ShMenuLook.keys(root.bar.keysOf("settings"))
            action: Action {
                text: "Settings…"
                enabled: root.bar.can("settings")
                onTriggered: ShCommands.settings()
            }
        }
        MenuSeparator {}
        ShMenuItem {
            tip: root.bar.tip("quit")
            keys: ShMenuLook.keys(root.bar.keysOf("quit"))
            action: Action {
                text: "Quit Tandro"
                enabled: root.bar.can("quit")
                onTriggered: ShCommands.quit()
            }
        }
    }
    BarMenu {
        id: fileMenu
        title: "File"
        index: 1
        ShMenuItem {
            tip: root.bar.tip("newMeeting")
            action: Action {
                text: "New meeting"
                enabled: root.bar.can("newMeeting")
                onTriggered: ShCommands.newMeeting()
            }
        }
        ShMenuItem {
            tip: root.bar.tip("joinMeeting")
            action: Action {
                text: "Join a meeting…"
                enabled: root.bar.can("joinMeeting")
                onTriggered: ShCommands.joinMeeting()
            }
        }
        ShMenuItem {
            tip: root.bar.tip("shareScreen")
            action: Action {
                text: "Share screen"
                enabled: root.bar.can("shareScreen")
                onTriggered: ShCommands.shareScreen()
            }
        }
        ShMenuItem {
            tip: root.bar.tip("returnToMeeting")
            action: Action {
                text: "Return to meeting"
                enabled: root.bar.can("returnToMeeting")
                onTriggered: ShCommands.returnToMeeting()
            }
        }
    }
    BarMenu {
        id: viewMenu
        title: "View"
        index: 2
        ShMenuItem {
            tip: root.bar.tip("search")
            keys: ShMenuLook.keys(root.bar.keysOf("search"))
            action: Action {
                text: "Search"
                enabled: root.bar.can("search")
                onTriggered: ShCommands.search()
            }
        }
        MenuSeparator {}
        ShShortcutItems {
            menu: viewMenu
            entries: ShShortcutCommands.viewItems
            gate: root.bar
        }
    }
    BarMenu {
        id: meetingMenu
        title: "Meeting"
        index: 3
        ShShortcutItems {
            menu: meetingMenu
            entries: ShShortcutCommands.meetingItems
            gate: root.bar
        }
    }
    BarMenu {
        id: helpMenu
        title: "Help"
        index: 4
        ShMenuItem {
            tip: root.bar.tip("assistant")
            action: Action {
                text: "Tandro Assistant"
                enabled: root.bar.can("assistant")
                onTriggered: ShCommands.assistant()
            }
        }
        ShMenuItem {
            tip: root.bar.tip("support")
            action: Action {
                text: "Tandro Support"
                enabled: root.bar.can("support")
                onTriggered: ShCommands.support()
            }
        }
        ShMenuItem {
            tip: root.bar.tip("feedback")
            action: Action {
                text: "Give feedback..."
                enabled: root.bar.can("feedback")
                onTriggered: ShCommands.feedback()
            }
        }
        ShMenuItem {
            tip: root.bar.tip("reportProblem")
            action: Action {
                text: "Report problem..."
                enabled: root.bar.can("reportProblem")
                onTriggered: ShCommands.reportProblem()
            }
        }
        MenuSeparator {}
        ShMenuItem {
            tip: root.bar.tip("checklist")
            action: Action {
                text: "Test checklist"
                enabled: root.bar.can("checklist")
                onTriggered: ShCommands.checklist()
            }
        }
        ShMenuItem {
            tip: root.bar.tip("deviceTest")
            action: Action {
                text: "Test speaker & microphone"
                enabled: root.bar.can("deviceTest")
                onTriggered: ShCommands.deviceTest()
            }
        }
        MenuSeparator {}
        ShMenuItem {
            tip: root.bar.tip("checkForUpdates")
            action: Action {
                text: "Check for updates"
                enabled: root.bar.can("checkForUpdates")
                onTriggered: ShCommands.checkForUpdates()
            }
        }
        ShMenuItem {
            tip: root.bar.tip("whatsNew")
            action: Action {
                text: "Discover what's new"
                enabled: root.bar.can("whatsNew")
                onTriggered: ShCommands.whatsNew()
            }
        }
        ShMenuItem {
            tip: root.bar.tip("privacy")
            action: Action {
                text: "Privacy"
                enabled: root.bar.can("privacy")
                onTriggered: ShCommands.privacy()
            }
        }
    }
}
