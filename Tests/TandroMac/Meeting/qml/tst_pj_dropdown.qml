import QtQuick
import QtTest
import Tandro.Meeting.Join

// A device dropdown of the pre-join card: a long device name stays on its plate, the whole
// plate takes clicks, and the keyboard opens it.
Item {
    id: top
    width: 500
    height: 200

    Component {
        id: dropComponent
        MtPjDropdown {
            width: 220
            glyph: "M0 0L10 10"
            label: "Microphone"
            tip: "Microphone"
        }
    }

    SignalSpy { id: clicks; signalName: "clicked" }

    TestCase {
        name: "PjDropdown"
        when: windowShown

        function init() {
            failOnWarning(/./)
            clicks.clear()
        }

        function test_labelStaysOnThePlate_data() {
            return [
                { tag: "short", label: "Default", symbol: false, cut: false },
                { tag: "a long device", label: "Built-in Audio Analog Stereo (HDA Intel PCH, ALC3246 Analog) Microphone Array", symbol: false, cut: true },
                { tag: "a long device with a symbol", label: "USB Camera (1bcf:2284) on the second port of the docking station", symbol: true, cut: true },
                { tag: "empty", label: "", symbol: false, cut: false }
            ]
        }

        function test_labelStaysOnThePlate(data) {
            const drop = createTemporaryObject(dropComponent, top, { label: data.label, symbolIcon: data.symbol })
            verify(drop)
            const label = findChild(drop, "dropdownLabel")
            verify(label)
            compare(label.text, data.label)
            compare(label.truncated, data.cut)
            const row = label.parent
            const chevron = row.children[row.children.length - 1]
            const labelEnd = label.mapToItem(drop, label.width, 0).x
            const chevronAt = chevron.mapToItem(drop, 0, 0).x
            verify(labelEnd <= chevronAt, "the label runs to " + labelEnd + ", the chevron is at " + chevronAt)
            verify(chevronAt + chevron.width <= drop.width, "the chevron is off the plate")
        }

        function test_clicks_data() {
            return [
                { tag: "on the label", x: 60 },
                { tag: "on the icon", x: 18 },
                { tag: "near the right end", x: 210 }
            ]
        }

        function test_clicks(data) {
            const drop = createTemporaryObject(dropComponent, top)
            clicks.target = drop
            mouseClick(drop, data.x, drop.height / 2)
            compare(clicks.count, 1)
        }

        function test_keyboard() {
            const drop = createTemporaryObject(dropComponent, top)
            clicks.target = drop
            drop.forceActiveFocus(Qt.TabFocusReason)
            verify(drop.activeFocus)
            keyClick(Qt.Key_Space)
            compare(clicks.count, 1)
        }
    }
}
