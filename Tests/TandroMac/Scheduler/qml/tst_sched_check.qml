import QtQuick
import QtTest
import Tandro.Scheduler

// The page's tick boxes: the owner keeps the value, so a click or Space only asks for the
// other one, and the tick follows what the owner sets, not the click.
Item {
    id: top
    width: 400
    height: 200

    Component {
        id: checkComponent
        PgSchedCheck {
            text: "Show on my booking page"
        }
    }

    SignalSpy { id: flips; signalName: "flipped" }

    TestCase {
        name: "SchedCheck"
        when: windowShown

        function init() {
            failOnWarning(/./)
            flips.clear()
        }

        function test_asks_data() {
            return [
                { tag: "off, clicked", on: false, key: false, asks: true },
                { tag: "on, clicked", on: true, key: false, asks: false },
                { tag: "off, Space", on: false, key: true, asks: true },
                { tag: "on, Space", on: true, key: true, asks: false }
            ]
        }

        function test_asks(data) {
            const check = createTemporaryObject(checkComponent, top, { on: data.on })
            verify(check)
            flips.target = check
            if (data.key) {
                check.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
            } else {
                mouseClick(check)
            }
            compare(flips.count, 1)
            compare(flips.signalArguments[0][0], data.asks)
            // Nobody answered: the box still shows what the owner holds.
            compare(check.on, data.on)
            compare(check.isOn, data.on)
        }

        function test_tickFollowsTheOwner() {
            const check = createTemporaryObject(checkComponent, top, { on: false })
            flips.target = check
            check.flipped.connect(on => check.on = on)
            mouseClick(check)
            verify(check.on)
            verify(check.isOn)
            mouseClick(check)
            verify(!check.on)
            verify(!check.isOn)
            compare(flips.count, 2)
        }

        // Without a label the box alone takes the clicks; no blank label widens it.
        function test_noLabel() {
            const labelled = createTemporaryObject(checkComponent, top)
            const bare = createTemporaryObject(checkComponent, top, { text: "" })
            verify(bare.implicitWidth < labelled.implicitWidth)
            verify(bare.implicitWidth >= 16)
            flips.target = bare
            mouseClick(bare)
            compare(flips.count, 1)
        }
    }
}
