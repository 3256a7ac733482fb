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
    // [{id, title, keys}]
    required property var entries
    // Raw id → bool, and raw id → the reason shown while it cannot act.
    required property var can
    required property var tips

    model: entries

    delegate: ShMenuItem {
        required property var modelData
        label: modelData.title
        keys: modelData.keys
        enabled: root.can[modelData.id] === true
        tip: root.tips[modelData.id] || ""
        onTriggered: ShShortcutCommands.run(modelData.id)
    }

    onObjectAdded: (index, object) => root.menu.addItem(object)
    onObjectRemoved: (index, object) => root.menu.removeItem(object)
}
