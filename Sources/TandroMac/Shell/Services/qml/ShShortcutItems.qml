import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Shell

// Menu entries for a list of shortcuts, added at the end of `menu`. They show their keys but
// carry none of their own; choosing one runs its shortcut.
Instantiator {
    id: root

    required property T.Menu menu
    // [{id, title, keys}]
    required property var entries

    model: entries

    delegate: ShMenuItem {
        required property var modelData
        label: modelData.title
        keys: modelData.keys
        enabled: ShMenuGate.can[modelData.id] === true
        tip: ShMenuGate.tips[modelData.id] || ""
        onTriggered: ShShortcutCommands.run(modelData.id)
    }

    onObjectAdded: (index, object) => root.menu.addItem(object)
    onObjectRemoved: (index, object) => root.menu.removeItem(object)
}
