import QtQuick
import QtTest
import Tandro.Meeting.Join

// A device dropdown of the pre-join card at the card's widths, with a drawn or a symbol icon:
// a long device name is cut before the chevron, the chevron stays on the plate, and a click
// anywhere on the plate opens it.
Item {
    id: top
    width: 500
    height: 200

    Component {
        id: dropdownComponent
        MtPjDropdown {
            property int opens: 0
            tip: "Microphone"
            onClicked: opens++
        }
    }

    TestCase {
        name: "MeetingJoinDropdown"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function test_fits_data() {
            const out = []
            for (const w of [140, 200, 320]) {
                out.push({ tag: "drawn icon " + w, width: w, symbol: false, glyph: "M2,2 L12,12" })
                out.push({ tag: "symbol icon " + w, width: w, symbol: true, glyph: "checkmark" })
            }
            return out
        }

        function test_fits(data) {
            const drop = createTemporaryObject(dropdownComponent, top, {
                width: data.width, glyph: data.glyph, symbolIcon: data.symbol,
                label: "USB Audio Device Analog Stereo Headset Microphone (Front Panel)" })
            verify(drop)
            waitForRendering(drop)
            const label = findChild(drop, "dropdownLabel")
            verify(label.truncated, "the long name is not cut")
            const row = label.parent
            const chevron = row.children[row.children.length - 1]
            const l = label.mapToItem(drop, 0, 0, label.contentWidth, label.height)
            const c = chevron.mapToItem(drop, 0, 0, chevron.width, chevron.height)
            verify(l.x + l.width <= c.x, "the name runs under the chevron")
            // At the plate's end, within the rounding of the icon's width.
            verify(Math.abs(drop.width - 14 - (c.x + c.width)) <= 2,
                   "the chevron is off the plate's end: " + (c.x + c.width) + " of " + drop.width)
            mouseClick(drop, drop.width - 4, drop.height / 2)
            compare(drop.opens, 1)
        }
    }
}
