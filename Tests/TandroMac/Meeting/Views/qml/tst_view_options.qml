import QtQuick
import QtTest
import Tandro.MeetingStage

// The "View Options" pill over a remote share: its menu opens below the pill and stays wholly
// inside the stage wherever the pill sits, lists the share's rows with their ticks, and a
// chosen row runs and closes the menu.
Item {
    id: top
    width: 800
    height: 600

    // The stage that cuts off the tiles, inset in the window.
    Item {
        id: stage
        x: 40
        y: 30
        width: 700
        height: 500
        clip: true
    }

    Component {
        id: toolsComponent
        QtObject {
            property ListModel menuRows: ListModel {
                ListElement { title: "Zoom to fit"; action: "fit"; checked: true; separator: false }
                ListElement { title: "Zoom 200%"; action: "zoom200"; checked: false; separator: false }
                ListElement { title: ""; action: ""; checked: false; separator: true }
                ListElement { title: "Annotate"; action: "annotate"; checked: false; separator: false }
            }
            property var ran: []
            function menuAction(action) { ran.push(action) }
        }
    }

    Component {
        id: optionsComponent
        MtViewOptions {}
    }

    TestCase {
        name: "MeetingViewOptions"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function make(x, y) {
            const tools = createTemporaryObject(toolsComponent, top)
            const options = createTemporaryObject(optionsComponent, stage, { tools: tools, x: x, y: y })
            verify(options)
            waitForRendering(options)
            return options
        }

        function open(options) {
            mouseClick(findChild(options, "viewOptionsPill"))
            const menu = findChild(options, "viewOptionsMenu")
            tryVerify(() => menu.visible, 2000, "the menu does not open")
            waitForRendering(options)
            return menu
        }

        function test_menu_stays_in_the_stage_data() {
            return [
                { tag: "top left", x: 4, y: 4 },
                { tag: "top centre", x: 300, y: 4 },
                { tag: "right edge", x: 620, y: 4 },
                { tag: "bottom right", x: 620, y: 470 },
                { tag: "bottom left", x: 4, y: 470 },
            ]
        }

        function test_menu_stays_in_the_stage(data) {
            const options = make(data.x, data.y)
            const menu = open(options)
            const m = menu.mapToItem(stage, 0, 0, menu.width, menu.height)
            verify(m.x >= 0 && m.x + m.width <= stage.width,
                   "the menu runs sideways out of the stage: " + m.x + ".." + (m.x + m.width))
            verify(m.y >= 0 && m.y + m.height <= stage.height,
                   "the menu runs out of the stage's height: " + m.y + ".." + (m.y + m.height))
            // Where there is room below, it opens below the pill.
            if (data.y < 100) {
                const pill = findChild(options, "viewOptionsPill")
                const p = pill.mapToItem(stage, 0, 0, pill.width, pill.height)
                verify(m.y >= p.y + p.height, "the menu covers the pill")
            }
        }

        function test_rows_and_ticks() {
            const options = make(10, 10)
            const menu = open(options)
            for (const t of ["Zoom to fit", "Zoom 200%", "Annotate"])
                verify(findChild(menu, "viewOption:" + t), t + " is missing")
            const tickOf = title => {
                const row = findChild(menu, "viewOption:" + title)
                for (let i = 0; i < row.children.length; ++i) {
                    const plate = row.children[i]
                    for (let j = 0; j < plate.children.length; ++j) {
                        if (plate.children[j].text === "\u2713")
                            return plate.children[j].visible
                    }
                }
                return false
            }
            verify(tickOf("Zoom to fit"))
            verify(!tickOf("Zoom 200%"))
            verify(!tickOf("Annotate"))
        }

        function test_choice_runs_and_closes() {
            const options = make(10, 10)
            const menu = open(options)
            const row = findChild(menu, "viewOption:Zoom 200%")
            mouseClick(row, 60, row.height / 2)
            compare(options.tools.ran, ["zoom200"])
            tryVerify(() => !menu.visible, 2000, "the menu stays open")
        }

        function test_pill_toggles() {
            const options = make(10, 10)
            const menu = open(options)
            mouseClick(findChild(options, "viewOptionsPill"))
            tryVerify(() => !menu.visible, 2000, "a second click on the pill leaves the menu open")
        }
    }
}
