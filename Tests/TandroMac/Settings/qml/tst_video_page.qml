import QtQuick
import QtTest
import Tandro.Settings

// The Video page's tab strip over its long scroll: a tab click brings its section's heading to
// the top and lights the tab; scrolling lights the tab of the section on screen, but not while
// a jump settles, and a section too near the end to reach the top keeps its tab lit. Another
// window's request for a section jumps there too.
Item {
    id: win
    // The page as the settings window gives it: 813 by 680 less the navigation and the rule.
    width: 587
    height: 679

    Component {
        id: pageComponent
        StPageVideo {
            width: 587
            height: 679
        }
    }

    TestCase {
        name: "VideoPage"
        when: windowShown

        readonly property var tabs: ["Video", "Appearance", "Backgrounds", "Avatars", "Filters", "Effects"]
        readonly property var sections: ["video", "appearance", "backgrounds", "avatars", "filters", "effects"]
        property var page: null
        property var flick: null

        function init() {
            failOnWarning(/./)
            // No request for a section left over from another test.
            StNavModel.show(1, "")
        }

        function show(properties) {
            page = createTemporaryObject(pageComponent, win, properties || {})
            verify(page)
            flick = findChild(page, "videoScroll")
            verify(flick)
            tryVerify(() => flick.contentHeight > flick.height)
            settle()
        }

        // Once a call queued now has run, the page has acted on what it queued before.
        function settle() {
            let done = false
            Qt.callLater(() => done = true)
            tryVerify(() => done)
        }

        function click(tab) {
            const button = findChild(page, "videoTab:" + tab)
            verify(button, tab)
            mouseClick(button)
        }

        // Where the section's heading is, from the top of the visible part of the scroll.
        function headingTop(i) {
            const heading = findChild(page, sections[i])
            verify(heading, sections[i])
            return heading.mapToItem(flick, 0, 0).y
        }

        function lit() {
            const out = []
            for (const t of tabs) {
                if (findChild(page, "videoTab:" + t).lit)
                    out.push(t)
            }
            return out
        }

        // Scrolls as the wheel or the scroll bar does until the tab follows or the time is up.
        function scrollUntil(to, tab) {
            let nudge = 0
            return tryVerify(() => {
                nudge = 1 - nudge
                flick.contentY = to + nudge
                return page.tab === tab
            }, 3000)
        }

        function test_tabJump_data() {
            return [
                { tag: "Appearance from the top", from: "", to: 1 },
                { tag: "Backgrounds", from: "", to: 2 },
                { tag: "Avatars after Filters", from: "Filters", to: 3 },
                { tag: "Effects", from: "Appearance", to: 5 },
                { tag: "back to Video", from: "Effects", to: 0 }
            ]
        }

        function test_tabJump(data) {
            show()
            if (data.from.length > 0)
                click(data.from)
            click(tabs[data.to])
            compare(page.tab, data.to)
            compare(lit(), [tabs[data.to]])
            fuzzyCompare(headingTop(data.to), 0, 1)
        }

        // Seen from a taller window the last section cannot reach the top: the scroll stops at
        // the end and the tab clicked stays lit, though the section above still has the top.
        function test_lastSectionStaysLit() {
            show({ height: 1200 })
            click("Effects")
            compare(flick.contentY, flick.contentHeight - flick.height)
            verify(headingTop(5) > 24, "Effects' heading reached the top: the test shows nothing")
            compare(page.tab, 5)
            compare(lit(), ["Effects"])
        }

        // Scrolled away right after a jump, the tab stays; a moment later the scroll leads it.
        function test_scrollFollowsAfterTheJump() {
            show()
            click("Backgrounds")
            compare(page.tab, 2)
            const y = flick.contentY - 120
            flick.contentY = y
            verify(headingTop(2) > 24)
            compare(page.tab, 2)
            scrollUntil(y, 1)
            compare(lit(), ["Appearance"])
            // And on down the page, one tab a section.
            scrollUntil(flick.contentY + headingTop(3), 3)
            scrollUntil(0, 0)
        }

        // Scrolled by hand, without a jump, the tab follows at once.
        function test_scrollWithoutJump() {
            show()
            flick.contentY = flick.contentY + headingTop(4)
            compare(page.tab, 4)
            compare(lit(), ["Filters"])
            flick.contentY = 0
            compare(page.tab, 0)
        }

        function test_request_data() {
            return [
                { tag: "filters", anchor: "filters", tab: 4 },
                { tag: "backgrounds", anchor: "backgrounds", tab: 2 },
                { tag: "video", anchor: "video", tab: 0 }
            ]
        }

        // Another window asks for a section of the open page, scrolled elsewhere.
        function test_request(data) {
            show()
            flick.contentY = flick.contentY + headingTop(3)
            StNavModel.show(1, data.anchor)
            tryCompare(page, "tab", data.tab)
            fuzzyCompare(headingTop(data.tab), 0, 1)
        }

        // A request for a name the page lacks moves nothing.
        function test_unknownRequest() {
            show()
            flick.contentY = flick.contentY + headingTop(3)
            compare(page.tab, 3)
            const y = flick.contentY
            StNavModel.show(1, "nope")
            settle()
            compare(flick.contentY, y)
            compare(page.tab, 3)
        }

        // The page opens on the section asked for.
        function test_opensOnRequest() {
            StNavModel.show(1, "avatars")
            show()
            tryCompare(page, "tab", 3)
            fuzzyCompare(headingTop(3), 0, 1)
            compare(lit(), ["Avatars"])
        }
    }
}
