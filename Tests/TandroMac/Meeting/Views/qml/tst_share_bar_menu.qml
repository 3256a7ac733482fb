import QtQuick
import QtTest
import Tandro.Meeting.Views
import Tandro.Meeting.Views.Test

// The share bar's menu rows as its flyout draws them from the real menu: a click runs the row
// and closes the menu unless the row keeps it open; a disabled row, a header or a separator does
// nothing; the tick is the model's, not the click's; a long title gives way to its trailing text.
Item {
    id: top
    width: 400
    height: 400

    Component {
        id: fixtureComponent
        BarMenuFixture {}
    }

    Component {
        id: listComponent
        Column {
            id: list
            property BarMenuFixture fixture
            // The test's objects go in the order they were made: the fixture first.
            readonly property var menu: fixture ? fixture.menu : null
            y: 4
            Repeater {
                model: list.menu
                delegate: ScFlyoutRow {
                    barMenu: list.menu
                    rowWidth: 300
                }
            }
        }
    }

    TestCase {
        name: "ShareBarMenu"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function open(rows) {
            const fixture = createTemporaryObject(fixtureComponent, top, { rows: rows })
            const list = createTemporaryObject(listComponent, top, { fixture: fixture })
            verify(list)
            waitForRendering(list)
            return { fixture: fixture, list: list }
        }

        function row(list, id) {
            const r = findChild(list, "menuRow-" + id)
            verify(r && r.visible, id + " is not shown")
            return r
        }

        function test_click_data() {
            return [
                { tag: "row", row: { id: "pause", title: "Pause share" }, ran: ["pause"], closes: 1 },
                { tag: "row that keeps the menu", row: { id: "sound", title: "Share sound", keepOpen: true },
                  ran: ["sound"], closes: 0 },
                { tag: "disabled row", row: { id: "remote", title: "Give remote control", able: false,
                  reason: "Nobody else is here" }, ran: [], closes: 0 },
                { tag: "header", row: { id: "head", title: "Share options", kind: 2 }, ran: [], closes: 0 },
                { tag: "note", row: { id: "note", title: "Only you see this", kind: 3 }, ran: [], closes: 0 },
            ]
        }

        function test_click(data) {
            const p = open([data.row])
            const r = row(p.list, data.row.id)
            mouseClick(r)
            compare(p.fixture.ran, data.ran)
            compare(p.fixture.closes, data.closes)
        }

        // A disabled row shows at half strength and says why.
        function test_disabled_says_why() {
            const p = open([{ id: "remote", title: "Give remote control", able: false, reason: "Nobody else is here" }])
            const r = row(p.list, "remote")
            verify(!r.enabled)
            compare(r.opacity, 0.5)
            compare(r.Accessible.description, "Nobody else is here")
        }

        // The click asks the model to turn the tick over; until the model does, the row keeps
        // the model's tick.
        function test_tick_is_the_models_data() {
            return [
                { tag: "unticked", ticked: false },
                { tag: "ticked", ticked: true },
            ]
        }

        function test_tick_is_the_models(data) {
            const p = open([{ id: "optimize", title: "Optimize for video", tickable: true, ticked: data.ticked,
                              keepOpen: true }])
            const r = row(p.list, "optimize")
            compare(r.checked, data.ticked)
            mouseClick(r)
            compare(p.fixture.ran, ["optimize"])
            compare(r.checked, data.ticked)
        }

        function test_long_title_leaves_trailing() {
            const p = open([{ id: "layout", title: "Presenter layout for participants who joined from a phone or a tablet",
                              trailing: "Ctrl+Shift+L" }])
            const r = row(p.list, "layout")
            const texts = []
            for (let i = 0; i < r.contentItem.children.length; ++i) {
                const c = r.contentItem.children[i]
                if (c.visible && c.text !== undefined)
                    texts.push(c)
            }
            const title = texts.find(t => t.text.startsWith("Presenter"))
            const tail = texts.find(t => t.text === "Ctrl+Shift+L")
            verify(title && tail)
            verify(title.truncated, "the long title is not shortened")
            verify(title.x + title.width <= tail.x, "the title runs into its trailing text")
        }
    }
}
