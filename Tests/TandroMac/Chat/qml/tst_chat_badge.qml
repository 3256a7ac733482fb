import QtQuick
import QtTest
import Tandro.Chat

// The unread badge: the figure it shows, that the figure stays inside its capsule however many
// are unread, and what a screen reader hears for a dot with no count.
Item {
    id: top
    width: 200
    height: 100

    Component {
        id: badgeComponent
        ChatBadge {}
    }

    TestCase {
        name: "ChatBadge"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function figureOf(badge) {
            for (let i = 0; i < badge.children.length; ++i) {
                if (badge.children[i].text !== undefined)
                    return badge.children[i]
            }
            return null
        }

        function test_figure_data() {
            return [
                { tag: "no count", n: -1, shown: false, text: "" },
                { tag: "none", n: 0, shown: true, text: "0" },
                { tag: "one figure", n: 7, shown: true, text: "7" },
                { tag: "two figures", n: 42, shown: true, text: "42" },
                { tag: "the cap", n: 99, shown: true, text: "99+" },
                { tag: "past the cap", n: 12345, shown: true, text: "99+" }
            ]
        }

        function test_figure(data) {
            const badge = createTemporaryObject(badgeComponent, top, { n: data.n })
            verify(badge)
            const figure = figureOf(badge)
            verify(figure)
            compare(figure.visible, data.shown)
            if (!data.shown) {
                compare(badge.width, badge.height)
                verify(badge.Accessible.name.length > 0)
                verify(!badge.Accessible.name.startsWith("-"), badge.Accessible.name)
                return
            }
            compare(figure.text, data.text)
            compare(badge.Accessible.name, data.text)
            // The figure sits wholly inside the capsule, with room to spare at each end.
            const at = figure.mapToItem(badge, 0, 0)
            verify(at.x >= 2, "figure starts at " + at.x)
            verify(at.x + figure.implicitWidth <= badge.width - 2,
                   "figure of " + figure.implicitWidth + " overflows a badge of " + badge.width)
            verify(badge.width >= badge.height)
        }

        // A badge whose count changes grows and shrinks with it.
        function test_followsTheCount() {
            const badge = createTemporaryObject(badgeComponent, top, { n: 3 })
            const narrow = badge.width
            badge.n = 150
            verify(badge.width > narrow)
            badge.n = -1
            compare(badge.width, 8)
            badge.n = 3
            compare(badge.width, narrow)
        }
    }
}
