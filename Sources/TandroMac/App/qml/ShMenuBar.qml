import QtQuick
import QtQuick.Controls
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Notify
import Tandro.Auth
import Tandro.Watch
import Tandro.Services
import Tandro.Shell

// The app's menus. The File menu has no item that opens a second main window.
MenuBar {
    Menu {
        title: "Tandro"
        Action {
            text: "Settings…"
            shortcut: "Ctrl+,"
            enabled: ShCommands.targetsBuilt
            onTriggered: ShCommands.settings()
        }
        MenuSeparator {}
        Action {
            text: "Quit Tandro"
            shortcut: StandardKey.Quit
            onTriggered: ShCommands.quit()
        }
    }
    Menu {
        title: "File"
        Action {
            text: "New meeting"
            onTriggered: ShCommands.newMeeting()
        }
        Action {
            text: "Join a meeting…"
            onTriggered: ShCommands.joinMeeting()
        }
        Action {
            text: "Share screen"
            onTriggered: ShCommands.shareScreen()
        }
        Action {
            text: "Return to meeting"
            onTriggered: ShCommands.returnToMeeting()
        }
    }
    Menu {
        id: viewMenu
        title: "View"
        Action {
            text: "Search"
            shortcut: "Ctrl+E"
            onTriggered: ShCommands.search()
        }
        MenuSeparator {}
        ShShortcutItems {
            menu: viewMenu
            entries: ShShortcutCommands.viewItems
        }
    }
    Menu {
        id: meetingMenu
        title: "Meeting"
        ShShortcutItems {
            menu: meetingMenu
            entries: ShShortcutCommands.meetingItems
        }
    }
    Menu {
        title: "Help"
        Action {
            text: "Tandro Assistant"
            enabled: ShCommands.targetsBuilt
            onTriggered: ShCommands.assistant()
        }
        Action {
            text: "Tandro Support"
            onTriggered: ShCommands.support()
        }
        Action {
            text: "Give feedback..."
            enabled: ShCommands.targetsBuilt
            onTriggered: ShCommands.feedback()
        }
        Action {
            text: "Report problem..."
            enabled: ShCommands.targetsBuilt
            onTriggered: ShCommands.reportProblem()
        }
        MenuSeparator {}
        Action {
            text: "Test checklist"
            enabled: ShCommands.targetsBuilt
            onTriggered: ShCommands.checklist()
        }
        Action {
            text: "Test speaker & microphone"
            enabled: ShCommands.targetsBuilt
            onTriggered: ShCommands.deviceTest()
        }
        MenuSeparator {}
        Action {
            text: "Check for updates"
            enabled: ShCommands.targetsBuilt
            onTriggered: ShCommands.checkForUpdates()
        }
        Action {
            text: "Discover what's new"
            enabled: ShCommands.targetsBuilt
            onTriggered: ShCommands.whatsNew()
        }
        Action {
            text: "Privacy"
            onTriggered: ShCommands.privacy()
        }
    }
}
