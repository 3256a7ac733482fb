import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Notify
import Tandro.Auth
import Tandro.Watch
import Tandro.Services
import Tandro.Shell

// The app's menu bar, in the theme's colours: a row of titles on plain items. The drop-down
// menus are the controls' and are made when a person first opens one (ShMenuBarMenus), so the
// window's start loads no controls. Over the landing the bar keeps the landing's light look.
Item {
    id: bar

    readonly property bool landing: !ShRootState.shellSignedIn && ShAuthModel.pane === ShAuthModel.Landing
    readonly property var titles: ["Tandro", "File", "View", "Meeting", "Help"]
    readonly property int count: titles.length
    // The title whose menu is open, or -1.
    property int shown: -1
    readonly property bool opened: shown >= 0
    // The properties, not the functions alone, so a live theme switch repaints the bar.
    readonly property color ink: landing ? ShMenuLook.barInkFor(true) : ShMenuLook.barInk

    implicitHeight: 40
    Accessible.role: Accessible.MenuBar

    // The gate's answers; reading its count makes a binding that asks ask again on a change.
    function can(name: string): bool {
        void ShMenuGate.revision;
        return ShMenuGate.can(name);
    }
    function tip(name: string): string {
        void ShMenuGate.revision;
        return ShMenuGate.tip(name);
    }

    // The entries with keys of their own. The keys are the bar's, so they work before the menus
    // are made; the entries only show them.
    readonly property var keyed: [{"name": "settings", "keys": "Ctrl+,"},
                                  {"name": "quit", "keys": "Ctrl+Q"},
                                  {"name": "search", "keys": "Ctrl+E"}]
    function keysOf(name: string): string {
        const entry = bar.keyed.find(e => e.name === name)
        return entry ? entry.keys : ""
    }
    Instantiator {
        model: bar.keyed
        delegate: Shortcut {
            required property var modelData
            sequence: modelData.keys
            enabled: bar.can(modelData.name)
            onActivated: ShCommands[modelData.name]()
        }
    }

    function titleAt(index: int): Item {
        return titleRow.itemAt(index)
    }
    function menuAt(index: int): var {
        return menus.item ? menus.item.menus[index] : null
    }
    // Each menu says when it opens or closes.
    function menuShown(index: int, visible: bool) {
        if (visible)
            bar.shown = index
        else if (bar.shown === index)
            bar.shown = -1
    }

    // `byKeys`: opened from the keyboard, which goes back where it was once the menus close.
    function open(index: int, byKeys: bool) {
        if (index < 0 || index >= bar.count)
            return
        if (menus.status === Loader.Null)
            menus.setSource("ShMenuBarMenus.qml", {"bar": bar})
        const menu = bar.menuAt(index)
        if (!menu || menu.visible)
            return
        if (!bar.opened && byKeys)
            bar.focusWas = bar.Window.activeFocusItem
        // The open one closes first: a menu closing after the next opened would take its focus.
        const was = bar.menuAt(bar.shown)
        if (was)
            was.close()
        menu.open()
    }
    function toggle(index: int) {
        const menu = bar.menuAt(index)
        if (menu && menu.visible)
            menu.close()
        else
            bar.open(index, false)
    }
    // The next or previous menu, round the ends, while one is open.
    function step(by: int) {
        if (bar.opened)
            bar.open((bar.shown + by + bar.count) % bar.count, true)
    }

    Loader {
        id: menus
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
    // desktop menu bars do; the arrows go on from there, and Escape closes it.
    Shortcut {
        sequence: "F10"
        enabled: bar.enabled
        onActivated: bar.open(0, true)
    }
    Shortcut {
        sequence: "Left"
        enabled: bar.opened
        onActivated: bar.step(-1)
    }
    Shortcut {
        sequence: "Right"
        enabled: bar.opened
        onActivated: bar.step(1)
    }
    Shortcut {
        sequence: "Escape"
        enabled: bar.opened
        onActivated: bar.menuAt(bar.shown).close()
    }
    // Alt with a title's first letter opens its menu; in a meeting those chords are the meeting's.
    Binding {
        target: ShShortcutCommands
        property: "menuLetters"
        value: bar.titles.map(t => t.charAt(0)).join("")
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
            bar.open(bar.titles.findIndex(t => t.charAt(0).toUpperCase() === letter), true)
        }
        // A second tap closes the open menu, and the keyboard goes back to where it was.
        function onAltTapped(window) {
            if (window !== bar.Window.window || !bar.enabled)
                return
            if (bar.opened)
                bar.menuAt(bar.shown).close()
            else
                bar.open(0, true)
        }
    }

    Rectangle {
        objectName: "menuBarFill"
        anchors.fill: parent
        color: bar.landing ? ShMenuLook.barFor(true) : ShMenuLook.bar
    }

    Row {
        height: parent.height
        Repeater {
            id: titleRow
            model: bar.titles

            // A title: a click opens its menu or closes it; while a menu is open, pointing at
            // another title opens that one instead.
            ShButtonArea {
                id: entry
                required property string modelData
                required property int index
                readonly property bool current: bar.shown === entry.index

                objectName: "menuTitle:" + modelData
                height: parent.height
                leftPadding: 12
                rightPadding: 12
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.MenuItem
                Accessible.name: modelData
                onClicked: bar.toggle(entry.index)
                onHoveredChanged: if (entry.hovered && bar.opened && !entry.current) bar.open(entry.index, false)

                Rectangle {
                    anchors.fill: parent
                    z: -1
                    color: entry.pressed || entry.hovered || entry.current
                           ? (bar.landing ? TdxRoles.landingMenuHighlight : ShMenuLook.barHighlight) : "transparent"
                }

                contentItem: Item {
                    implicitWidth: title.implicitWidth
                    Text {
                        id: title
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData
                        color: bar.ink
                    }
                    // The mnemonic, the title's first letter, underlined while the menus are open.
                    Rectangle {
                        visible: bar.opened
                        y: (parent.height + letter.tightBoundingRect.height) / 2 + 1
                        width: letter.advanceWidth
                        height: 1
                        color: bar.ink
                        TextMetrics {
                            id: letter
                            font: title.font
                            text: entry.modelData.charAt(0)
                        }
                    }
                }
            }
        }
    }
}
