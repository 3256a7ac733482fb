import QtQuick
import QtTest
import Tandro.Meeting.Views
import Tandro.Meeting.Join

// The rows of the room's menus and of the pre-join menus: a row that can act runs on a click
// and lights under the pointer; one that cannot is dimmed, stays dark and ignores the click;
// the tick shows only on a checked row; a long title stays inside its row.
Item {
    id: top
    width: 400
    height: 300

    // Each kind of row on the plate of its menu: the room's menus are dark, the pre-join's light.
    Rectangle {
        id: roomPlate
        width: 300
        height: 150
        color: MtMenuLook.menu
    }
    Rectangle {
        id: joinPlate
        y: 150
        width: 300
        height: 150
        color: MtJoinLook.menu
    }

    Component {
        id: roomRow
        MtMenuRow {
            property int runs: 0
            width: 240
            onTriggered: runs++
        }
    }

    Component {
        id: joinRow
        MtPjMenuRow {
            property int runs: 0
            width: 240
            onTriggered: runs++
        }
    }

    // A room menu widens to its widest row.
    Component {
        id: roomCard
        MtMenuCard {
            property alias row: inCard
            minWidth: 208
            MtMenuRow { id: inCard; checkColumn: true }
        }
    }

    TestCase {
        name: "MeetingMenuRows"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function make(data, extra) {
            const props = Object.assign({ title: "Mute", checked: false }, data.props, extra || {})
            if (data.kind === "room")
                props.checkColumn = true
            const row = data.kind === "room" ? createTemporaryObject(roomRow, roomPlate, props)
                                             : createTemporaryObject(joinRow, joinPlate, props)
            verify(row)
            waitForRendering(row)
            return row
        }

        // The window's pixels under the row (a grab of the row alone is cut from the wrong place
        // once it sits off the window's origin).
        function shot(row) {
            const image = grabImage(top)
            const at = row.mapToItem(top, 0, 0)
            return { pixel: (x, y) => image.pixel(at.x + x, at.y + y) }
        }

        // Colour of the row's fill well away from its label and tick.
        function fill(row) {
            return shot(row).pixel(row.width - 4, 4)
        }

        function test_rows_data() {
            return [
                { tag: "room row that acts", kind: "room", props: {}, acts: true },
                { tag: "room row with a reason", kind: "room", props: { reason: "Only the host can." }, acts: false },
                { tag: "join row that acts", kind: "join", props: {}, acts: true },
                { tag: "join row inactive", kind: "join", props: { active: false }, acts: false },
            ]
        }

        function test_rows(data) {
            const row = make(data)
            const dark = fill(row)
            mouseMove(row, row.width - 4, 4)
            tryVerify(() => !Qt.colorEqual(fill(row), dark) === data.acts, 2000,
                      data.acts ? "no hover fill" : "a row that cannot act lit up")
            mouseClick(row)
            compare(row.runs, data.acts ? 1 : 0)
            mouseMove(top, top.width - 1, top.height - 1)
            tryVerify(() => Qt.colorEqual(fill(row), dark), 2000, "the fill stayed after the pointer left")
        }

        function test_tick_data() {
            return [
                { tag: "room checked", kind: "room", props: {}, checked: true },
                { tag: "room unchecked", kind: "room", props: {}, checked: false },
                { tag: "join checked", kind: "join", props: {}, checked: true },
                { tag: "join unchecked", kind: "join", props: {}, checked: false },
            ]
        }

        // The tick column's pixels change with the check and nothing else.
        function test_tick(data) {
            const row = make(data, { checked: false })
            const plain = shot(row)
            const tickDrawn = () => {
                const now = shot(row)
                for (let x = 0; x < 34; ++x) {
                    for (let y = 0; y < row.height; ++y) {
                        if (!Qt.colorEqual(plain.pixel(x, y), now.pixel(x, y)))
                            return true
                    }
                }
                return false
            }
            row.checked = data.checked
            if (data.checked) {
                tryVerify(tickDrawn, 2000, "no tick drawn")
            } else {
                waitForRendering(row)
                verify(!tickDrawn(), "a tick drawn on an unchecked row")
            }
        }

        function test_long_title_data() {
            return [
                { tag: "room", kind: "room", props: {} },
                { tag: "join", kind: "join", props: {} },
            ]
        }

        // A title wider than the menu: the room's menu widens to it, the pre-join row elides it.
        function test_long_title(data) {
            const title = "Allow participants to rename themselves during this meeting"
            let box, row
            if (data.kind === "room") {
                box = createTemporaryObject(roomCard, roomPlate)
                row = box.row
                row.title = title
            } else {
                row = box = make(data, { title: title })
            }
            waitForRendering(box)
            const texts = []
            const walk = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const c = item.children[i]
                    if (c.text !== undefined && c.visible)
                        texts.push(c)
                    walk(c)
                }
            }
            walk(row)
            compare(texts.length, 1)
            const t = texts[0]
            const r = t.mapToItem(box, 0, 0, Math.min(t.width || t.contentWidth, t.contentWidth), t.height)
            verify(r.x + r.width <= box.width, "the title runs " + (r.x + r.width - box.width) + " past the menu")
            compare(row.width, box.width)
        }
    }
}
