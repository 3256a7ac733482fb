import QtQuick
import QtQuick.Controls
import Tandro.Desktop
import Tandro.Home
import Tandro.Services

// Menu entries for a list of shortcuts, added at the end of `menu`. They carry no keys of
// their own; choosing one runs its shortcut.
Instantiator {
    id: root

    required property Menu menu
    // [{id, title}]
    required property var entries

    model: entries

    delegate: MenuItem {
        required property var modelData
        text: modelData.title
        onTriggered: ShShortcutCommands.run(modelData.id)
    }

    onObjectAdded: (index, object) => root.menu.addItem(object)
    onObjectRemoved: (index, object) => root.menu.removeItem(object)
}
