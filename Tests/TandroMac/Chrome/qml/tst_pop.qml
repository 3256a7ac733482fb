import QtQuick
import QtTest
import Tandro.ShellKit
import Tandro.Chrome

// The chrome's popovers from the keyboard and on the screen: the first row that can act takes
// the keys on opening, Up and Down go only to rows that can act and stop at the ends, Escape
// closes; a submenu opens on the side with room, and its own submenu keeps to that side.
Item {
    id: top
    width: 800
    height: 600

    Component {
        id: menuComponent
        // The button a popover hangs from.
        Item {
            property alias pop: pop
            x: 40
            y: 40
            width: 120
            height: 30
            ShPop {
                id: pop
                // The rows run, in order.
                property var ran: []
                panelWidth: 220
                ShEntry { objectName: "hidden"; text: "Hidden"; visible: false }
                Text { text: "A heading takes no keys"; height: 24 }
                ShEntry { objectName: "first"; text: "First"; onActivated: pop.ran.push("first") }
                ShEntry { objectName: "blocked"; text: "Blocked"; why: "Not in this build." }
                // A row of the create menu that cannot act: enabled, so it keeps its tooltip.
                ShIconMenuRow { objectName: "unusable"; width: 220; glyph: 0xE787; text: "Unusable"; why: "Not in this build." }
                Item {
                    width: 220
                    height: nested.implicitHeight
                    ShEntry { id: nested; objectName: "nested"; text: "Nested"; onActivated: pop.ran.push("nested") }
                }
                ShIconMenuRow { objectName: "icon"; width: 220; glyph: 0xE714; text: "Icon row"; onActivated: pop.ran.push("icon") }
                ShEntry { objectName: "late"; text: "Late"; visible: false }
                ShEntry { objectName: "last"; text: "Last"; onActivated: pop.ran.push("last") }
            }
        }
    }

    Component {
        id: emptyComponent
        Item {
            property alias pop: pop
            width: 120
            height: 30
            ShPop {
                id: pop
                Text { text: "Nothing to do here"; height: 24 }
            }
        }
    }

    Component {
        id: presenceComponent
        // The profile menu's presence row, somewhere across the window.
        Item {
            property alias pop: pop
            width: 255
            height: 32
            ShPresenceMenu { id: pop }
        }
    }

    TestCase {
        name: "ChromePop"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function open(component, properties) {
            const host = createTemporaryObject(component, top, properties || {})
            verify(host)
            host.pop.open()
            tryCompare(host.pop, "opened", true)
            return host
        }

        // The row the keyboard is on, by name; "" for none.
        function focused(pop) {
            const names = ["hidden", "first", "blocked", "unusable", "nested", "icon", "late", "last"]
            for (const n of names) {
                const row = findChild(pop.contentItem, n)
                const button = row.row ?? row
                if (button.activeFocus)
                    return n
            }
            return ""
        }

        function test_keys_data() {
            return [
                { tag: "opening", keys: [], at: "first" },
                { tag: "down past what cannot act", keys: [Qt.Key_Down], at: "nested" },
                { tag: "down twice", keys: [Qt.Key_Down, Qt.Key_Down], at: "icon" },
                { tag: "down past a hidden row", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down], at: "last" },
                { tag: "down stops at the last", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Down], at: "last" },
                { tag: "up stops at the first", keys: [Qt.Key_Up], at: "first" },
                { tag: "down and back up", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Up], at: "nested" },
                { tag: "a key with no use", keys: [Qt.Key_Down, Qt.Key_Left, Qt.Key_A], at: "nested" }
            ]
        }

        function test_keys(data) {
            const host = open(menuComponent)
            for (const k of data.keys)
                keyClick(k)
            compare(focused(host.pop), data.at)
            verify(host.pop.opened)
            compare(host.pop.ran, [])
        }

        function test_returnRunsTheRow_data() {
            return [
                { tag: "first", downs: 0, ran: "first" },
                { tag: "nested", downs: 1, ran: "nested" },
                { tag: "icon row", downs: 2, ran: "icon" }
            ]
        }

        function test_returnRunsTheRow(data) {
            const host = open(menuComponent)
            for (let i = 0; i < data.downs; ++i)
                keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(host.pop.ran, [data.ran])
        }

        // A row that shows while the popover is open (the accounts list fills in after opening)
        // is a stop in its place.
        function test_rowShownAfterOpening() {
            const host = open(menuComponent)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(focused(host.pop), "icon")
            findChild(host.pop.contentItem, "late").visible = true
            keyClick(Qt.Key_Down)
            compare(focused(host.pop), "late")
            keyClick(Qt.Key_Down)
            compare(focused(host.pop), "last")
        }

        // Opened again, the keys start over on the first row.
        function test_reopenStartsAtTheFirst() {
            const host = open(menuComponent)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            tryCompare(host.pop, "visible", false)
            host.pop.open()
            tryCompare(host.pop, "opened", true)
            compare(focused(host.pop), "first")
        }

        function test_escapeCloses() {
            const host = open(menuComponent)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            tryCompare(host.pop, "visible", false)
            compare(host.pop.ran, [])
        }

        // A popover with nothing to act on takes the keys and does nothing with them.
        function test_nothingToActOn() {
            const host = open(emptyComponent)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Up)
            verify(host.pop.opened)
            verify(host.pop.activeFocus)
        }

        // The presence menu hangs beside its row: to the right while the window has room for it,
        // else to the left. "Do not disturb"'s submenu opens beside it where there is room, and
        // keeps to the left once the presence menu went left, off the profile menu it came from.
        function test_side_data() {
            // 800 wide; the row is 255, the presence menu 210 and its submenu 170.
            return [
                { tag: "room for both on the right", x: 40, left: false, dndLeft: false },
                { tag: "room for one on the right", x: 320, left: false, dndLeft: true },
                // The gap and the window's margin count too: 6 px short goes left, not squeezed.
                { tag: "short of room by the margin", x: 326, left: true, dndLeft: true },
                { tag: "no room on the right", x: 328, left: true, dndLeft: true },
                { tag: "at the right edge", x: 545, left: true, dndLeft: true }
            ]
        }

        function test_side(data) {
            const host = open(presenceComponent, { x: data.x, y: 100 })
            const pop = host.pop
            compare(pop.leftward, data.left)
            const panel = pop.contentItem.mapToItem(top, 0, 0)
            if (data.left)
                compare(panel.x + pop.width + 4, data.x)
            else
                compare(panel.x, data.x + host.width + 4)
            verify(panel.x >= 0 && panel.x + pop.width <= top.width)

            const row = findChild(pop.contentItem, "dndRow")
            verify(row)
            mouseClick(row)
            const dnd = findChild(row, "dndMenu")
            verify(dnd)
            tryCompare(dnd, "opened", true)
            compare(dnd.leftward, data.dndLeft)
            const sub = dnd.contentItem.mapToItem(top, 0, 0)
            verify(sub.x >= 0 && sub.x + dnd.width <= top.width)
            if (data.dndLeft)
                verify(sub.x + dnd.width <= panel.x + pop.width)
            else
                verify(sub.x >= panel.x + pop.width)
            // Over neither the presence row's own menu once it went left.
            if (data.left)
                verify(sub.x + dnd.width <= data.x, sub.x + dnd.width + " over the row at " + data.x)
        }
    }
}
