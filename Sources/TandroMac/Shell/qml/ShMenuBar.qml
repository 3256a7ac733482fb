import QtQuick
import QtQuick.Controls
import Tandro.Shell

// The app's menus. The File menu has no item that opens a second main window.
MenuBar {
    Menu {
        title: "Tandro"
        Action {
            text: "Settings…"
            shortcut: "Ctrl+,"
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
            onTriggered: ShCommands.assistant()
        }
        Action {
            text: "Tandro Support"
            onTriggered: ShCommands.support()
        }
        Action {
            text: "Give feedback..."
            onTriggered: ShCommands.feedback()
        }
        Action {
            text: "Report problem..."
            onTriggered: ShCommands.reportProblem()
        }
        MenuSeparator {}
        Action {
            text: "Test checklist"
            onTriggered: ShCommands.checklist()
        }
        Action {
            text: "Test speaker & microphone"
            onTriggered: ShCommands.deviceTest()
        }
        MenuSeparator {}
        Action {
            text: "Check for updates"
            onTriggered: ShCommands.checkForUpdates()
        }
        Action {
            text: "Discover what's new"
            onTriggered: ShCommands.whatsNew()
        }
        Action {
            text: "Privacy"
            onTriggered: ShCommands.privacy()
        }
    }
}
