import QtQuick
import QtTest
import Tandro.Home

// The banner of a meeting running on another device: it draws with no meeting behind it yet,
// keeps a long title inside its row, and its two buttons reach the switch centre.
Item {
    id: top
    width: 600
    height: 200

    Component {
        id: stripComponent
        ShSwitchStrip {
            width: 520
        }
    }

    Component {
        id: seatComponent
        QtObject {
            property bool visible: true
            property string tag: "IN A MEETING ON YOUR PHONE"
            property string title: "Biology"
            property int switched: 0
            property int dismissed: 0
            function switchHere() { ++switched }
            function dismiss() { ++dismissed }
        }
    }

    TestCase {
        name: "SwitchStrip"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function texts(item, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.elide !== undefined && c.text !== undefined)
                    out.push(c)
                texts(c, out)
            }
            return out
        }

        function test_noSeat() {
            const strip = createTemporaryObject(stripComponent, top, { seat: null })
            verify(strip)
            verify(strip.implicitHeight > 28)
            const all = texts(strip, [])
            compare(all[0].text, "")
            compare(all[1].text, "")
        }

        function test_longTextsStayInTheRow_data() {
            return [
                { tag: "short", title: "Biology" },
                { tag: "long", title: "Year 9 Biology: cells, tissues and organs, with the lab safety briefing and the homework review" },
                { tag: "one long word", title: "Photosynthesisandrespirationandeverythingelseinoneverylongwordthatcannotbreak" }
            ]
        }

        function test_longTextsStayInTheRow(data) {
            const seat = createTemporaryObject(seatComponent, top, { title: data.title })
            const strip = createTemporaryObject(stripComponent, top, { seat: seat })
            const button = findChild(strip, "switchHere")
            verify(button)
            const buttonAt = button.mapToItem(strip, 0, 0)
            // The texts beside the buttons: those of the column before them.
            for (const t of texts(button.parent.children[1], [])) {
                const at = t.mapToItem(strip, 0, 0)
                verify(at.x + Math.min(t.implicitWidth, t.width) <= buttonAt.x,
                       "\"" + t.text + "\" runs under the Switch button")
            }
            verify(buttonAt.x + button.width <= strip.width)
        }

        function test_buttons() {
            const seat = createTemporaryObject(seatComponent, top)
            const strip = createTemporaryObject(stripComponent, top, { seat: seat })
            const button = findChild(strip, "switchHere")
            mouseClick(button)
            compare(seat.switched, 1)
            compare(seat.dismissed, 0)
            const row = button.parent
            const close = row.children[row.children.length - 1]
            compare(close.Accessible.name, "Close")
            mouseClick(close)
            compare(seat.dismissed, 1)
            compare(seat.switched, 1)
        }
    }
}
