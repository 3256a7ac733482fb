import QtQuick
import QtTest
import Tandro.Meeting.Views

// The room's toolbar at window widths from wide to narrow, for host and guest: the cells that
// show never overlap each other or the End button, More always shows, a cell folds into More
// only when the bar grows narrower, and the end button names what it does.
Item {
    id: top
    width: 1400
    height: 200

    Component {
        id: sessionComponent
        QtObject {
            property bool isHost: false
            property bool endMenuOpen: false
            property string lastMenu: ""
            property QtObject window: QtObject {
                property int controlsFocus: 0
                property QtObject x: QtObject {
                    property int toolbarRemoved: 0
                    property bool captionsPinned: false
                }
            }
            property QtObject features: QtObject {
                property QtObject dialogs: QtObject {
                    property var menu: []
                    function openMenu(name) { lastMenu = name }
                    function endClicked() {}
                }
                property QtObject localMedia: QtObject {
                    property bool micOn: true
                    property bool camOn: true
                    function toggleMic() { micOn = !micOn }
                    function toggleCam() { camOn = !camOn }
                }
                property var micMeter: null
                property QtObject tiles: QtObject { property int peopleCount: 3 }
                property QtObject chat: QtObject { property int unread: 0 }
                property QtObject hostTools: QtObject {
                    function shareStartAllowed() { return true }
                }
            }
        }
    }

    Component {
        id: roomComponent
        Item {
            anchors.fill: parent
            property var frames: ({})
            function setAnchor(name, rect) { frames[name] = rect }
        }
    }

    Component {
        id: barComponent
        MtToolbar {
            share: null
            captions: null
        }
    }

    TestCase {
        name: "MeetingToolbar"
        when: windowShown

        readonly property var centreCells: ["participants", "chat", "react", "share", "hostTools", "more"]

        function init() {
            failOnWarning(/./)
        }

        function makeBar(host, captionsPinned) {
            const session = createTemporaryObject(sessionComponent, top, { isHost: host })
            session.window.x.captionsPinned = captionsPinned
            const room = createTemporaryObject(roomComponent, top)
            const bar = createTemporaryObject(barComponent, room,
                                              { session: session, room: room, width: 1400 })
            verify(bar)
            return bar
        }

        function shown(bar) {
            const out = []
            for (const name of ["audio", "video"].concat(centreCells)) {
                const cell = findChild(bar, "tool:" + name)
                if (cell && cell.visible && cell.parent.visible)
                    out.push({ name: name, rect: cell.mapToItem(bar, 0, 0, cell.width, cell.height) })
            }
            const end = findChild(bar, "toolEnd")
            out.push({ name: "end", rect: end.mapToItem(bar, 0, 0, end.width, end.height) })
            return out
        }

        function test_fold_data() {
            return [
                { tag: "guest", host: false, pinned: false },
                { tag: "host", host: true, pinned: false },
                // The host's captions cell is pinned beside the others and takes its room.
                { tag: "host with captions", host: true, pinned: true },
            ]
        }

        function test_fold(data) {
            const bar = makeBar(data.host, data.pinned)
            let before = null
            // The meeting window is at least 940 wide, and the widest panel takes its share.
            const narrowest = MtBars.toolbarWidth(940, 3)
            for (let width = 1400; width >= narrowest; width -= 10) {
                bar.width = width
                waitForRendering(bar)
                const cells = shown(bar)
                const names = cells.map(c => c.name)
                verify(names.indexOf("more") >= 0, "More is gone at " + width)
                verify(names.indexOf("audio") >= 0 && names.indexOf("video") >= 0,
                       "audio or video is gone at " + width)
                if (width === 1400) {
                    const all = data.host ? centreCells : centreCells.filter(n => n !== "hostTools")
                    for (const n of all)
                        verify(names.indexOf(n) >= 0, n + " is folded on a wide bar")
                }
                for (const c of cells) {
                    verify(c.rect.x >= 0 && c.rect.x + c.rect.width <= width,
                           c.name + " runs off a bar " + width + " wide")
                }
                for (let i = 0; i < cells.length; ++i) {
                    for (let j = i + 1; j < cells.length; ++j) {
                        const a = cells[i].rect
                        const b = cells[j].rect
                        const apart = a.x + a.width <= b.x || b.x + b.width <= a.x
                        verify(apart, cells[i].name + " overlaps " + cells[j].name + " at " + width)
                    }
                }
                if (before) {
                    for (const n of names)
                        verify(before.indexOf(n) >= 0, n + " came back as the bar narrowed to " + width)
                }
                before = names
            }
            // The narrowest bar keeps only what never folds.
            compare(before.filter(n => centreCells.indexOf(n) >= 0), ["more"])
        }

        function test_removed_cells_never_show() {
            const bar = makeBar(true, false)
            bar.session.window.x.toolbarRemoved = MtBars.React | MtBars.Chat
            waitForRendering(bar)
            const names = shown(bar).map(c => c.name)
            verify(names.indexOf("react") < 0)
            verify(names.indexOf("chat") < 0)
            verify(names.indexOf("participants") >= 0)
        }

        function test_end_word_data() {
            return [
                { tag: "host", host: true, word: "End" },
                { tag: "guest", host: false, word: "Leave" },
            ]
        }

        function test_end_word(data) {
            const bar = makeBar(data.host, false)
            const end = findChild(bar, "toolEnd")
            compare(end.tip, data.word)
            compare(findChild(bar, "tool:hostTools").parent.visible, data.host)
        }

        function test_caret_opens_its_menu_data() {
            return [
                { tag: "audio", menu: "audio" },
                { tag: "video", menu: "video" },
                { tag: "participants", menu: "participants" },
                { tag: "chat", menu: "chat" },
                { tag: "react", menu: "reactOptions" },
            ]
        }

        function test_caret_opens_its_menu(data) {
            const bar = makeBar(false, false)
            waitForRendering(bar)
            const caret = findChild(bar, "caret:" + data.tag)
            verify(caret.visible)
            mouseClick(caret)
            compare(bar.session.lastMenu, data.menu)
        }

        function test_chat_badge() {
            const bar = makeBar(false, false)
            const badge = findChild(bar, "chatBadge")
            verify(!badge.visible)
            bar.session.features.chat.unread = 4
            verify(badge.visible)
            compare(findChild(bar, "chatBadgeText").text, "4")
            bar.session.features.chat.unread = 12
            compare(findChild(bar, "chatBadgeText").text, "9+")
        }
    }
}
