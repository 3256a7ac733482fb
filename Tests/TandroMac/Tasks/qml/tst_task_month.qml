import QtQuick
import QtTest
import Tandro.Tasks

// The due panel's month calendar as a person uses it: the arrow and page keys move the ringed
// day across months and years, Return and Space pick, the chevrons turn the month, a click picks
// the day under the pointer. Weeks start on Monday (the runner's locale). The months are far from
// today, so only the chosen day is marked in them.
Item {
    id: top
    width: 400
    height: 400

    Component {
        id: hostComponent
        // The panel around the calendar: it gets the keys the calendar leaves.
        FocusScope {
            property alias month: month
            property var passed: []
            width: 300
            height: 320
            Keys.onPressed: (event) => passed.push(event.key)
            PgTaskMonth {
                id: month
                focus: true
                selected: "2041-03-12"
            }
        }
    }

    SignalSpy {
        id: picks
        signalName: "pick"
    }

    TestCase {
        name: "TaskMonth"
        when: windowShown

        property var host: null
        property var month: null

        function init() {
            failOnWarning(/./)
        }

        function show(selected) {
            host = createTemporaryObject(hostComponent, top)
            verify(host)
            month = host.month
            month.selected = selected
            month.forceActiveFocus()
            verify(month.activeFocus)
            picks.clear()
            picks.target = month
        }

        function title() {
            return findChild(month, "taskCalTitle").text
        }

        function cell(day) {
            const c = findChild(month, "taskCalDay:" + day)
            verify(c, "no cell for " + day)
            return c
        }

        function test_keys_data() {
            return [
                { tag: "right", selected: "2041-03-12", keys: [Qt.Key_Right], day: "2041-03-13", title: "March 2041" },
                { tag: "left over the month's start", selected: "2041-03-01", keys: [Qt.Key_Left], day: "2041-02-28", title: "February 2041" },
                { tag: "right over the month's end", selected: "2041-04-30", keys: [Qt.Key_Right], day: "2041-05-01", title: "May 2041" },
                { tag: "down over the year's end", selected: "2041-12-28", keys: [Qt.Key_Down], day: "2042-01-04", title: "January 2042" },
                { tag: "up over the year's start", selected: "2042-01-03", keys: [Qt.Key_Up], day: "2041-12-27", title: "December 2041" },
                { tag: "page down cut to the month's end", selected: "2041-01-31", keys: [Qt.Key_PageDown], day: "2041-02-28", title: "February 2041" },
                { tag: "page down to a leap day", selected: "2044-01-31", keys: [Qt.Key_PageDown], day: "2044-02-29", title: "February 2044" },
                { tag: "page up over the year's start", selected: "2042-01-15", keys: [Qt.Key_PageUp], day: "2041-12-15", title: "December 2041" },
                { tag: "steps add up", selected: "2041-03-12", keys: [Qt.Key_Right, Qt.Key_Right, Qt.Key_Down, Qt.Key_Left], day: "2041-03-20", title: "March 2041" },
                { tag: "there and back", selected: "2041-03-31", keys: [Qt.Key_PageDown, Qt.Key_PageUp], day: "2041-03-30", title: "March 2041" }
            ]
        }

        function test_keys(data) {
            show(data.selected)
            compare(month.keyDay, "")
            for (const k of data.keys)
                keyClick(k)
            compare(month.keyDay, data.day)
            compare(title(), data.title)
            // The ring is on the day the keys reached, and on no other.
            verify(cell(data.day).keyed)
            const was = findChild(month, "taskCalDay:" + data.selected)
            if (was && data.day !== data.selected)
                verify(!was.keyed)
            compare(host.passed.length, 0)
            compare(picks.count, 0)
        }

        function test_pick_data() {
            return [
                { tag: "Return on the chosen day", selected: "2041-03-12", keys: [], pick: Qt.Key_Return, day: "2041-03-12" },
                { tag: "Enter after a step", selected: "2041-03-12", keys: [Qt.Key_Down], pick: Qt.Key_Enter, day: "2041-03-19" },
                { tag: "Space in the next month", selected: "2041-03-31", keys: [Qt.Key_Right], pick: Qt.Key_Space, day: "2041-04-01" },
                { tag: "nothing chosen: today", selected: "", keys: [], pick: Qt.Key_Return, day: Qt.formatDate(new Date(), "yyyy-MM-dd") }
            ]
        }

        function test_pick(data) {
            show(data.selected)
            for (const k of data.keys)
                keyClick(k)
            keyClick(data.pick)
            compare(picks.count, 1)
            compare(picks.signalArguments[0][0], data.day)
            compare(host.passed.length, 0)
        }

        // Keys the calendar has no use for reach the panel around it and change nothing.
        function test_otherKeys_data() {
            return [
                { tag: "letter", key: Qt.Key_A },
                { tag: "Home", key: Qt.Key_Home },
                { tag: "Escape", key: Qt.Key_Escape }
            ]
        }

        function test_otherKeys(data) {
            show("2041-03-12")
            keyClick(data.key)
            compare(host.passed, [data.key])
            compare(month.keyDay, "")
            compare(title(), "March 2041")
            compare(picks.count, 0)
        }

        function test_chevrons_data() {
            return [
                { tag: "next", selected: "2041-03-12", button: "taskCalNext", times: 1, title: "April 2041", shown: "2041-04-30" },
                { tag: "next over the year's end", selected: "2041-12-05", button: "taskCalNext", times: 1, title: "January 2042", shown: "2042-01-01" },
                { tag: "previous over the year's start", selected: "2042-01-05", button: "taskCalPrev", times: 1, title: "December 2041", shown: "2041-12-31" },
                { tag: "a year on", selected: "2041-03-12", button: "taskCalNext", times: 12, title: "March 2042", shown: "2042-03-12" },
                { tag: "a year back", selected: "2041-03-12", button: "taskCalPrev", times: 12, title: "March 2040", shown: "2040-03-12" }
            ]
        }

        function test_chevrons(data) {
            show(data.selected)
            const button = findChild(month, data.button)
            verify(button)
            for (let i = 0; i < data.times; ++i)
                mouseClick(button)
            compare(title(), data.title)
            verify(cell(data.shown))
            // Turning the month picks nothing and leaves the keyboard on the calendar.
            compare(picks.count, 0)
            verify(month.activeFocus)
        }

        // A turned month drops the ringed day: the keys start again in the month on screen,
        // on its first day when neither the chosen day nor today is in it.
        function test_chevronDropsRing() {
            show("2041-03-12")
            keyClick(Qt.Key_Right)
            compare(month.keyDay, "2041-03-13")
            mouseClick(findChild(month, "taskCalNext"))
            compare(month.keyDay, "")
            compare(title(), "April 2041")
            keyClick(Qt.Key_Right)
            compare(month.keyDay, "2041-04-02")
            compare(title(), "April 2041")
            mouseClick(findChild(month, "taskCalPrev"))
            keyClick(Qt.Key_Return)
            compare(picks.signalArguments[0][0], "2041-03-12")
        }

        // March 2041 on Monday-first weeks runs from Monday 25 February to Sunday 7 April; a
        // click anywhere inside a day's square picks that day, corners included.
        function test_click_data() {
            return [
                { tag: "first cell, middle", day: "2041-02-25", x: 0.5, y: 0.5 },
                { tag: "first cell, top left corner", day: "2041-02-25", x: 0, y: 0 },
                { tag: "first cell, bottom right corner", day: "2041-02-25", x: 1, y: 1 },
                { tag: "day in the month", day: "2041-03-14", x: 0.5, y: 0.5 },
                { tag: "row's last, right edge", day: "2041-03-17", x: 1, y: 0.5 },
                { tag: "next row's first, left edge", day: "2041-03-18", x: 0, y: 0.5 },
                { tag: "last cell, middle", day: "2041-04-07", x: 0.5, y: 0.5 },
                { tag: "last cell, top left corner", day: "2041-04-07", x: 0, y: 0 },
                { tag: "last cell, bottom right corner", day: "2041-04-07", x: 1, y: 1 }
            ]
        }

        function test_click(data) {
            show("2041-03-12")
            const c = cell(data.day)
            // Inside the square: its last pixel is one short of its width and height.
            mouseClick(c, data.x * (c.width - 1), data.y * (c.height - 1))
            compare(picks.count, 1)
            compare(picks.signalArguments[0][0], data.day)
        }
    }
}
