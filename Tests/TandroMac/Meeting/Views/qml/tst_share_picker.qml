import QtQuick
import QtTest
import Tandro.Meeting.Views
import Tandro.Meeting.Views.Test

// The share picker over a real picker and scripted sources: what a click on a card and on Share
// asks the meeting to share, Share off while there is nothing to share, Close, and a window's
// long title kept inside its card.
Item {
    id: top
    width: 1000
    height: 760

    Component {
        id: fixtureComponent
        PickerFixture {}
    }

    Component {
        id: hostComponent
        ScPickerHost {
            width: 1000
            height: 760
        }
    }

    TestCase {
        name: "SharePicker"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function open(props) {
            const fixture = createTemporaryObject(fixtureComponent, top, props)
            const host = createTemporaryObject(hostComponent, top, { picker: fixture.picker })
            verify(host)
            waitForRendering(host)
            return { fixture: fixture, host: host }
        }

        function shown(host, name) {
            const item = findChild(host, name)
            verify(item, name + " is not in the picker")
            verify(item.visible, name + " is hidden")
            return item
        }

        // A click picks the card and Share shares it; a double click shares at once. The
        // screen is picked first, so picking a window must move the choice.
        function test_share_data() {
            return [
                { tag: "window, then Share", card: "window:100", double: false },
                { tag: "second window, then Share", card: "window:101", double: false },
                { tag: "screen, then Share", card: "screen:fake-0", double: false },
                { tag: "double click on a window", card: "window:101", double: true },
            ]
        }

        function test_share(data) {
            const p = open({ windows: ["Editor", "Browser"] })
            const card = shown(p.host, "pickerSource:" + data.card)
            if (data.double) {
                mouseDoubleClickSequence(card)
            } else {
                mouseClick(card)
                compare(p.fixture.chosen, "", "a single click shared already")
                mouseClick(shown(p.host, "pickerShare"))
            }
            compare(p.fixture.chosen, data.card)
        }

        function test_share_off_with_nothing_to_share() {
            const p = open({ noScreens: true })
            const share = shown(p.host, "pickerShare")
            verify(!share.enabled, "Share is on with nothing listed")
            mouseClick(share)
            compare(p.fixture.chosen, "")
        }

        // Close answers once: a Share after it asks for nothing.
        function test_close_then_share() {
            const p = open({ windows: ["Editor"] })
            mouseClick(shown(p.host, "pickerClose"))
            compare(p.fixture.cancels, 1)
            mouseClick(shown(p.host, "pickerShare"))
            compare(p.fixture.chosen, "")
        }

        // A part of a screen is offered only where the capture can share one.
        function test_portion_data() {
            return [
                { tag: "capture shares parts", portions: true, chosen: "portion" },
                { tag: "system dialog", portions: false, chosen: "screen:fake-0" },
            ]
        }

        function test_portion(data) {
            const p = open({ portions: data.portions })
            mouseClick(shown(p.host, "pickerTab2"))
            const portion = shown(p.host, "pickerPortion")
            compare(portion.enabled, data.portions)
            mouseClick(portion)
            mouseClick(shown(p.host, "pickerShare"))
            compare(p.fixture.chosen, data.chosen)
        }

        function test_title_in_card_data() {
            return [
                { tag: "short", title: "Notes", cut: false },
                { tag: "long", title: "Quarterly results for the whole academy, every department and every campus - final draft (3).pdf", cut: true },
            ]
        }

        function test_title_in_card(data) {
            const p = open({ windows: [data.title] })
            const card = shown(p.host, "pickerSource:window:100")
            const name = shown(p.host, "pickerName:window:100")
            compare(name.truncated, data.cut)
            verify(name.width <= card.width, "the title is wider than its card")
            const corner = name.mapToItem(card, name.width, 0)
            verify(corner.x <= card.width, "the title runs out of its card")
        }
    }
}
