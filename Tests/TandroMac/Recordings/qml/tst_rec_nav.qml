import QtQuick
import QtTest
import Tandro.Recordings

// The hub's navigation column: each entry asks the hub for its own place and is lit only
// while the hub is there, none while Trash is open; Trash clears the open item first.
Item {
    id: top
    width: 400
    height: 900

    Component {
        id: hubComponent
        QtObject {
            property int nav: 0
            property int rail: 11
            property string openId: "rec-1"
            property var picked: []
            property int trashes: 0
            property string openIdAtTrash: "unset"
            function pickNav(id) { picked.push(id); rail = id }
            function openTrash() { ++trashes; openIdAtTrash = openId; nav = 2 }
        }
    }

    Component {
        id: navComponent
        PgRecNav {
            height: 880
        }
    }

    TestCase {
        name: "RecNav"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function lit(nav) {
            const out = []
            for (const id of [10, 11, 3, 4, 5, 6, 0, 1, 7, 8]) {
                const button = findChild(nav, "recNav" + id)
                verify(button, "no entry " + id)
                if (button.contentItem.font.weight >= 600)
                    out.push(id)
            }
            return out
        }

        function test_pick_data() {
            return [
                { tag: "Search", id: 10, text: "Search" },
                { tag: "Notifications", id: 3, text: "Notifications" },
                { tag: "All meeting assets", id: 0, text: "All meeting assets" },
                { tag: "Recordings", id: 1, text: "Recordings & transcripts" },
                { tag: "My Notes", id: 8, text: "My Notes" }
            ]
        }

        function test_pick(data) {
            const hub = createTemporaryObject(hubComponent, top)
            const nav = createTemporaryObject(navComponent, top, { hub: hub })
            compare(lit(nav), [11])
            const button = findChild(nav, "recNav" + data.id)
            compare(button.Accessible.name, data.text)
            mouseClick(button)
            compare(hub.picked, [data.id])
            compare(lit(nav), [data.id])
        }

        function test_trash() {
            const hub = createTemporaryObject(hubComponent, top)
            const nav = createTemporaryObject(navComponent, top, { hub: hub })
            mouseClick(findChild(nav, "recTrashNav"))
            compare(hub.trashes, 1)
            compare(hub.openIdAtTrash, "")
            compare(lit(nav), [])
        }

        // Every entry's text fits the column as drawn.
        function test_entriesFit() {
            const hub = createTemporaryObject(hubComponent, top)
            const nav = createTemporaryObject(navComponent, top, { hub: hub })
            for (const id of [10, 11, 3, 4, 5, 6, 0, 1, 7, 8]) {
                const button = findChild(nav, "recNav" + id)
                const label = button.contentItem
                const end = label.mapToItem(nav, label.implicitWidth, 0).x
                verify(end <= nav.width - 12, button.Accessible.name + " runs to " + end)
            }
        }
    }
}
