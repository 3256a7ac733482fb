import QtQuick
import QtTest
import Tandro.Meeting.Views

// The end card for the host and for a guest: which leave buttons it offers and in what colour,
// what each click asks of the meeting, the feedback tick, and Cancel.
Item {
    id: top
    width: 400
    height: 300

    Component {
        id: sessionComponent
        QtObject {
            property bool isHost: false
            property bool giveFeedback: false
            // What the card asked, in order.
            property var asked: []
            property QtObject features: QtObject {
                property QtObject dialogs: QtObject {
                    function closeMenu() { asked.push("closeMenu") }
                }
            }
            function endForAll() { asked.push("endForAll") }
            function leaveMeeting() { asked.push("leaveMeeting") }
            function toggleGiveFeedback() { giveFeedback = !giveFeedback }
        }
    }

    Component {
        id: cardComponent
        MtEndCard {}
    }

    TestCase {
        name: "MeetingEndCard"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function makeCard(host) {
            const session = createTemporaryObject(sessionComponent, top, { isHost: host })
            const card = createTemporaryObject(cardComponent, top, { session: session })
            verify(card)
            waitForRendering(card)
            return card
        }

        function shownButton(card, title) {
            const b = findChild(card, "endButton:" + title)
            return b && b.visible ? b : null
        }

        function test_buttons_data() {
            return [
                { tag: "host ends", host: true, title: "End meeting for all", asks: ["closeMenu", "endForAll"] },
                { tag: "host leaves", host: true, title: "Leave meeting", asks: ["closeMenu", "leaveMeeting"] },
                { tag: "guest leaves", host: false, title: "Leave meeting", asks: ["closeMenu", "leaveMeeting"] },
            ]
        }

        function test_buttons(data) {
            const card = makeCard(data.host)
            const button = shownButton(card, data.title)
            verify(button, data.title + " is not shown")
            mouseClick(button)
            compare(card.session.asked, data.asks)
        }

        function test_guest_cannot_end_for_all() {
            const card = makeCard(false)
            verify(!shownButton(card, "End meeting for all"))
        }

        // The guest's one way out is red; the host's red button is the end for all, and the
        // host's leave is grey beside it.
        function test_leave_colour_data() {
            return [
                { tag: "host", host: true, red: false },
                { tag: "guest", host: false, red: true },
            ]
        }

        function test_leave_colour(data) {
            const card = makeCard(data.host)
            compare(shownButton(card, "Leave meeting").red, data.red)
            if (data.host)
                verify(shownButton(card, "End meeting for all").red)
        }

        function test_buttons_fill_the_card_and_stack() {
            const card = makeCard(true)
            const end = shownButton(card, "End meeting for all")
            const leave = shownButton(card, "Leave meeting")
            const a = end.mapToItem(card, 0, 0, end.width, end.height)
            const b = leave.mapToItem(card, 0, 0, leave.width, leave.height)
            verify(a.y + a.height <= b.y, "the leave button lies over the end button")
            compare(a.width, b.width)
            verify(a.x >= 0 && a.x + a.width <= card.width)
            const cancel = findChild(card, "endCancel")
            const c = cancel.mapToItem(card, 0, 0, cancel.width, cancel.height)
            verify(c.y + c.height <= card.height, "Cancel runs off the card")
            verify(b.y + b.height <= c.y, "Cancel lies over the leave button")
            const tick = findChild(card, "giveFeedback")
            const t = tick.mapToItem(card, 0, 0, tick.width, tick.height)
            verify(t.x + t.width <= c.x, "the feedback tick runs under Cancel")
        }

        function test_feedback_tick() {
            const card = makeCard(false)
            const tick = findChild(card, "giveFeedback")
            verify(!tick.on)
            mouseClick(tick)
            verify(card.session.giveFeedback)
            verify(tick.on)
            compare(card.session.asked, [])
        }

        function test_cancel_only_closes() {
            const card = makeCard(true)
            mouseClick(findChild(card, "endCancel"))
            compare(card.session.asked, ["closeMenu"])
        }
    }
}
