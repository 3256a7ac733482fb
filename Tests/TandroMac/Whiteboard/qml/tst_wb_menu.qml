import QtQuick
import QtTest
import Tandro.Whiteboard

// The board list's menus: only entries that can act report a choice, and only after the popup
// is told to close; a long title stays inside its row; an empty menu draws with no rows.
Item {
    id: top
    width: 400
    height: 400

    function entry(id, title, symbol, more) {
        return Object.assign({ id: id, title: title, symbol: symbol, danger: false, separator: false,
                               disabled: false, checkable: false, checked: false }, more || {})
    }
    readonly property string longTitle: "Show shared boards only, including those from colleagues in other schools"
    // A list model as the page hands the menus, with the roles they read.
    Component {
        id: modelComponent
        ListModel {}
    }
    function entries(checked) {
        const model = modelComponent.createObject(top)
        for (const e of [entry(1, "Rename", "pencil"),
                         entry(2, "Duplicate", "doc.on.doc", { disabled: true }),
                         entry(3, "", "", { separator: true }),
                         entry(4, top.longTitle, "", { checkable: true, checked: checked }),
                         entry(5, "Delete", "trash", { danger: true })])
            model.append(e)
        return model
    }

    Component {
        id: menuComponent
        PgWbMenuList {
            width: 220
            prefix: "m"
        }
    }

    SignalSpy { id: dismissSpy; signalName: "dismiss" }
    SignalSpy { id: chosenSpy; signalName: "chosen" }

    TestCase {
        name: "WbMenu"
        when: windowShown

        function init() {
            failOnWarning(/./)
            dismissSpy.clear()
            chosenSpy.clear()
        }

        function open(model) {
            const menu = createTemporaryObject(menuComponent, top, { items: model })
            verify(menu)
            dismissSpy.target = menu
            chosenSpy.target = menu
            return menu
        }

        function test_choose_data() {
            return [
                { tag: "an entry", name: "m:Rename", chosen: 1 },
                { tag: "a checkable entry", name: "m:" + top.longTitle, chosen: 4 },
                { tag: "a destructive entry", name: "m:Delete", chosen: 5 },
                { tag: "a disabled entry", name: "m:Duplicate", chosen: -1 }
            ]
        }

        function test_choose(data) {
            const menu = open(top.entries(true))
            const row = findChild(menu, data.name)
            verify(row)
            mouseClick(row)
            if (data.chosen < 0) {
                wait(0)
                compare(dismissSpy.count, 0)
                compare(chosenSpy.count, 0)
                return
            }
            // Dismissed at once, the choice on the next turn, so the popup is gone when it runs.
            compare(dismissSpy.count, 1)
            compare(chosenSpy.count, 0)
            tryCompare(chosenSpy, "count", 1)
            compare(chosenSpy.signalArguments[0][0], data.chosen)
        }

        // The owner says what is checked: a click does not flip the mark by itself.
        function test_checkMarkFollowsTheOwner() {
            const menu = open(top.entries(true))
            const name = "m:" + top.longTitle
            const row = findChild(menu, name)
            verify(row.checked)
            mouseClick(row)
            tryCompare(chosenSpy, "count", 1)
            verify(row.checked)
            // The owner's new entries, now unchecked.
            menu.items = top.entries(false)
            verify(!findChild(menu, name).checked)
        }

        function test_longTitleStaysInItsRow() {
            const menu = open(top.entries(true))
            const row = findChild(menu, "m:" + top.longTitle)
            const label = row.contentItem.children[row.contentItem.children.length - 1]
            compare(label.truncated, true)
            const at = label.mapToItem(row, 0, 0)
            verify(at.x + label.width <= row.width, "the title runs to " + (at.x + label.width))
        }

        function test_empty() {
            const menu = open(modelComponent.createObject(top))
            compare(menu.height, menu.topPadding + menu.bottomPadding)
            menu.items = top.entries(true)
            verify(findChild(menu, "m:Rename"))
            menu.items = modelComponent.createObject(top)
            compare(menu.height, menu.topPadding + menu.bottomPadding)
        }
    }
}
