import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Services

// Menu entries for a list of shortcuts, added at the end of `menu`. They show their keys but
// carry none of their own; choosing one runs its shortcut. Whether an entry can act, and why
// not, comes from the menu's owner, which knows the areas above this one.
Instantiator {
    id: root

    required property T.Menu menu
    // Rows of command, title and chord.
    required property QtObject entries
    // Answers can(raw id) and tip(raw id): whether the entry can act, and the reason shown
    // while it cannot.
    required property var gate

    model: entries
    // Made when their menu first shows, so the window's start does not wait for them; kept after.
    active: made
    property bool made: false
    readonly property bool menuShown: menu.visible
    onMenuShownChanged: {
        if (menuShown)
            made = true
    }

    delegate: ShMenuItem {
        required property string command
        required property string title
        required property string chord
        label: title
        keys: chord
        enabled: root.gate.can(command)
        tip: root.gate.tip(command)
        onTriggered: ShShortcutCommands.run(command)
    }

    onObjectAdded: (index, object) => root.menu.addItem(object)
    onObjectRemoved: (index, object) => root.menu.removeItem(object)
}
