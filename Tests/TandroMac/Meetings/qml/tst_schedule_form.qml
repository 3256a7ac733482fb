import QtQuick
import QtTest
import Tandro.Meetings

// The schedule form as a person uses it: each pill opens its own popover and only that one,
// a choice in it closes it and shows on the pill, Escape closes a popover before the form; Tab
// and Shift+Tab scroll a form taller than its window to the field they reach.
Item {
    id: win
    width: 553
    height: 560

    Component {
        id: formComponent
        PgScheduleView {}
    }

    SignalSpy {
        id: closes
        target: forms
        signalName: "formClosed"
    }

    TestCase {
        name: "ScheduleForm"
        when: windowShown

        readonly property var pills: ["startDatePill", "startTimePill", "endTimePill", "endDatePill", "repeatPill"]
        property var form: null
        property var flick: null

        function init() {
            failOnWarning(/./)
            closes.clear()
        }

        // The new-meeting form at the window's width; `h` high, or the window's height.
        function show(h) {
            form = createTemporaryObject(formComponent, win,
                                         { model: forms.newForm(), width: win.width, height: h || win.height })
            verify(form)
            flick = findChild(form, "scheduleScroll").contentItem
            verify(flick)
            tryCompare(findChild(form, "topicField"), "activeFocus", true)
        }

        function pill(name) {
            const p = findChild(form, name)
            verify(p, name)
            return p
        }

        function popoverOf(name) {
            const list = pill(name).resources
            for (let i = 0; i < list.length; ++i) {
                if (list[i].opened !== undefined)
                    return list[i]
            }
            fail("no popover on " + name)
        }

        function shown() {
            return pills.filter(name => popoverOf(name).visible)
        }

        function open(name) {
            mouseClick(pill(name))
            tryCompare(popoverOf(name), "opened", true)
            compare(shown(), [name])
        }

        // The first item under `item` for which `match` holds, depth first.
        function find(item, match) {
            if (match(item))
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const hit = find(item.children[i], match)
                if (hit)
                    return hit
            }
            return null
        }

        function focusItem() {
            return win.Window.window.activeFocusItem
        }

        // Whether the item is wholly inside the visible part of the form's scroll.
        function inView(item) {
            const top = item.mapToItem(flick.contentItem, 0, 0).y
            return top >= flick.contentY && top + item.height <= flick.contentY + flick.height
        }

        function test_pillOpensItsPopover_data() {
            return pills.map(name => ({ tag: name, name: name }))
        }

        function test_pillOpensItsPopover(data) {
            show()
            open(data.name)
            compare(closes.count, 0)
        }

        // A click on another pill while a popover is open: the first closes, the other opens.
        function test_otherPill_data() {
            return [
                { tag: "start date, then start time", from: "startDatePill", to: "startTimePill" },
                { tag: "start time, then end time", from: "startTimePill", to: "endTimePill" },
                { tag: "end date, then start date", from: "endDatePill", to: "startDatePill" },
                { tag: "repeat, then end date", from: "repeatPill", to: "endDatePill" }
            ]
        }

        function test_otherPill(data) {
            show()
            open(data.from)
            mouseClick(pill(data.to))
            tryCompare(popoverOf(data.from), "visible", false)
            tryCompare(popoverOf(data.to), "opened", true)
            compare(shown(), [data.to])
        }

        // From the keyboard: Tab from the pill whose popover is open, then Space on the next
        // pill. The second opens before the first has closed, and stays open.
        function test_otherPillByKeyboard_data() {
            return [
                { tag: "start date, then start time", from: "startDatePill", to: "startTimePill" },
                { tag: "end time, then end date", from: "endTimePill", to: "endDatePill" }
            ]
        }

        function test_otherPillByKeyboard(data) {
            show()
            open(data.from)
            compare(focusItem(), pill(data.from))
            keyClick(Qt.Key_Tab)
            compare(focusItem(), pill(data.to))
            keyClick(Qt.Key_Space)
            tryCompare(popoverOf(data.to), "opened", true)
            compare(shown(), [data.to])
        }

        // Escape with no popover open asks the window to close the form.
        function test_escapeClosesTheForm() {
            show()
            keyClick(Qt.Key_Escape)
            compare(closes.count, 1)
        }

        // Escape with a popover open closes the popover and keeps the form.
        function test_escapeClosesThePopover_data() {
            return [
                { tag: "start date", name: "startDatePill" },
                { tag: "end time", name: "endTimePill" },
                { tag: "repeat", name: "repeatPill" }
            ]
        }

        function test_escapeClosesThePopover(data) {
            show()
            open(data.name)
            keyClick(Qt.Key_Escape)
            compare(closes.count, 0)
            const popover = popoverOf(data.name)
            tryCompare(popover, "visible", false, 1000)
        }

        function test_pickDay_data() {
            return [
                { tag: "start", name: "startDatePill", day: "startDay", text: "startDateText" },
                { tag: "end", name: "endDatePill", day: "endDay", text: "endDateText" }
            ]
        }

        // A day clicked in the month closes the popover; the pill shows the day.
        function test_pickDay(data) {
            show()
            const model = form.model
            const was = model[data.day]
            const want = was.getDate() === 15 ? 16 : 15
            open(data.name)
            const month = popoverOf(data.name).contentItem
            const cell = find(month, c => c.year !== undefined && c.date === want
                                        && c.month === month.ymd.m)
            verify(cell, "no day " + want)
            mouseClick(cell)
            tryCompare(popoverOf(data.name), "visible", false)
            compare(shown(), [])
            compare(model[data.day].getDate(), want)
            compare(pill(data.name).label, model[data.text])
            verify(pill(data.name).label !== "")
            compare(closes.count, 0)
        }

        // A time clicked in the list closes the popover; the pill shows the time.
        function test_pickTime_data() {
            return [
                { tag: "start", name: "startTimePill", min: "startMin", text: "startTimeText" },
                { tag: "end", name: "endTimePill", min: "endMin", text: "endTimeText" }
            ]
        }

        function test_pickTime(data) {
            show()
            const before = pill(data.name).label
            open(data.name)
            const list = popoverOf(data.name).contentItem
            // The row below the chosen one, or above it at the end of the day.
            const chosen = find(list, c => c.chosen === true)
            verify(chosen)
            const row = dy => find(list, c => c.modelData !== undefined && c.chosen === false && c.y === chosen.y + dy)
            const next = row(chosen.height) ?? row(-chosen.height)
            verify(next)
            const minutes = next.modelData
            mouseClick(next)
            tryCompare(popoverOf(data.name), "visible", false)
            compare(form.model[data.min], minutes)
            compare(pill(data.name).label, form.model[data.text])
            verify(pill(data.name).label !== before)
        }

        // Weekly from the repeat menu: the menu closes, the pill says so, and the weeks' picker
        // joins the form.
        function test_repeatWeekly() {
            show()
            const weeks = findChild(form, "weeksPicker")
            verify(!weeks.visible)
            open("repeatPill")
            const menu = popoverOf("repeatPill").contentItem
            const row = find(menu, c => c.hasCheck !== undefined && typeof c.title === "string"
                                        && c.title.startsWith("Weekly on "))
            verify(row)
            mouseClick(row)
            tryCompare(popoverOf("repeatPill"), "visible", false)
            tryCompare(pill("repeatPill"), "label", "Weekly on " + form.model.weekday)
            verify(weeks.visible)
        }

        // In a window too short for the form, every field the keyboard reaches is scrolled into
        // view, going down and coming back up; Save sits below the scroll and moves nothing.
        function test_keyboardScrolls_data() {
            return [
                { tag: "down", key: Qt.Key_Tab },
                { tag: "back up", key: Qt.Key_Backtab }
            ]
        }

        function test_keyboardScrolls(data) {
            show(260)
            verify(flick.contentHeight > flick.height + 100, "the form fits: the test shows nothing")
            if (data.key === Qt.Key_Backtab) {
                // From the foot of the form.
                flick.contentY = flick.contentHeight - flick.height
                findChild(form, "saveButton").forceActiveFocus()
            }
            const seen = []
            let moved = false
            for (let i = 0; i < 10; ++i) {
                const before = flick.contentY
                keyClick(data.key)
                const at = focusItem()
                verify(at)
                seen.push(at.objectName)
                if (at.objectName === "saveButton") {
                    compare(flick.contentY, before)
                    continue
                }
                verify(inView(at), at.objectName + " out of view at " + flick.contentY)
                moved = moved || flick.contentY !== before
            }
            verify(moved)
            // Through every field, both ways.
            for (const name of ["topicField", "startDatePill", "passcodeField", "webSettingsLink", "saveButton"])
                verify(seen.indexOf(name) >= 0, name + " not reached: " + seen)
        }

        // A form that fits its window never scrolls.
        function test_fitsNeverScrolls() {
            show()
            verify(flick.contentHeight <= flick.height)
            for (let i = 0; i < 10; ++i) {
                keyClick(Qt.Key_Tab)
                compare(flick.contentY, 0)
            }
        }
    }
}
