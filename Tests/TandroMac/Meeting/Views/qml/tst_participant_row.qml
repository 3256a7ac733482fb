import QtQuick
import QtTest
import Tandro.Meeting.Views

// One row of the participants panel: it lights under the pointer wherever on the row the
// pointer is, a long name is cut before the marks, and its More menu lists the row's actions
// and runs the one chosen.
Item {
    id: top
    width: 500
    height: 400

    Component {
        id: sessionComponent
        QtObject {
            property bool isHost: true
            property QtObject features: QtObject {
                property QtObject roomInfo: QtObject { property bool recording: false }
                property QtObject hostTools: QtObject { property int switches: 0 }
            }
        }
    }

    Component {
        id: actionsComponent
        QtObject {
            property var session: null
            property bool menus: true
            property var chosen: []
            function initials(name) { return name.slice(0, 1) }
            function hasMenu(identity) { return menus }
            function rowMenu(identity) {
                return [{ title: "Mute", action: "mute" }, { separator: true },
                        { title: "Remove", action: "remove" }]
            }
            function choose(identity, action) { chosen.push(identity + ":" + action) }
        }
    }

    Component {
        id: rowComponent
        MtParticipantRow {
            width: 382
            identity: "p1"
            name: "Ada"
            label: "Ada"
            micOn: true
            camOn: false
            isHost: false
            isMe: false
            sharing: false
        }
    }

    TestCase {
        name: "MeetingParticipantRow"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function make(props) {
            const session = createTemporaryObject(sessionComponent, top)
            const actions = createTemporaryObject(actionsComponent, top, { session: session })
            const row = createTemporaryObject(rowComponent, top,
                                              Object.assign({ session: session, actions: actions }, props || {}))
            verify(row)
            waitForRendering(row)
            return row
        }

        // The row's fill at its left edge, clear of the avatar.
        function fill(row) {
            return grabImage(row).pixel(4, row.height / 2)
        }

        function test_hover_data() {
            return [
                { tag: "on the name", target: "partLabel" },
                { tag: "on the microphone mark", target: "micMark" },
                { tag: "on the More button", target: "partMore" },
            ]
        }

        function test_hover(data) {
            const row = make({ sharing: true })
            const dark = fill(row)
            const target = findChild(row, data.target)
            verify(target && target.visible)
            mouseMove(target, target.width / 2, target.height / 2)
            tryVerify(() => !Qt.colorEqual(fill(row), dark), 2000, "the row does not light")
            mouseMove(top, top.width - 1, top.height - 1)
            tryVerify(() => Qt.colorEqual(fill(row), dark), 2000, "the row stays lit")
        }

        function test_long_name_data() {
            return [
                { tag: "plain", sharing: false, menus: true },
                { tag: "sharing", sharing: true, menus: true },
                { tag: "no menu", sharing: false, menus: false },
            ]
        }

        function test_long_name(data) {
            const longName = "Bartholomew Alexander Montgomery-Featherstonehaugh (Guest, Room 12)"
            const row = make({ label: longName, name: longName, sharing: data.sharing })
            row.actions.menus = data.menus
            row.actions.session = null
            row.actions.session = row.session
            waitForRendering(row)
            const label = findChild(row, "partLabel")
            verify(label.truncated, "the long name is not cut")
            const first = findChild(row, data.sharing ? "sharingMark" : "micMark")
            const l = label.mapToItem(row, 0, 0, label.contentWidth, label.height)
            const m = first.mapToItem(row, 0, 0, first.width, first.height)
            verify(l.x + l.width <= m.x, "the name runs under the marks")
            compare(findChild(row, "partMore").visible, data.menus)
        }

        function test_menu_runs_the_choice() {
            const row = make()
            const more = findChild(row, "partMore")
            mouseClick(more)
            const menu = findChild(row, "partMenu")
            tryVerify(() => menu.opened, 2000, "the menu does not open")
            let remove = null
            tryVerify(() => (remove = findChild(menu.contentItem, "menuRow:Remove")) !== null)
            verify(findChild(menu.contentItem, "menuRow:Mute"))
            mouseClick(remove)
            compare(row.actions.chosen, ["p1:remove"])
            tryVerify(() => !menu.visible, 2000, "the menu stays open after the choice")
        }
    }
}
