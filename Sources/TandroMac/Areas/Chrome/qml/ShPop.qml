import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Chrome

// A popover of the chrome: a column of rows on the menu fill, below its button or beside its
// row. Escape and a click outside close it; Up and Down move between its rows, Return and Space
// run the focused one, and the first row takes the keyboard when it opens and gives it back
// to what opened it when it closes.
T.Popup {
    id: pop

    property real panelWidth: 220
    // Opens to the right of the parent instead of below it.
    property bool beside: false
    // The column's space above and below the rows.
    property real padV: 4
    property color fill: ShChromeLook.menuFill()
    default property alias rows: column.data

    // A submenu opens to the left when the window has no room for it on the right, or when
    // the submenu it hangs from opened to the left.
    property bool leftward: false
    property bool preferLeft: false

    x: beside ? (parent ? (leftward ? -width - 4 : parent.width + 4) : 0)
              : (parent ? Math.round((parent.width - width) / 2) : 0)
    y: beside ? -padV : (parent ? parent.height + 4 : 0)
    width: panelWidth
    implicitHeight: column.implicitHeight + 2 * padV
    padding: 0
    margins: 6
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent

    // The rows that take the keyboard, in order.
    function stops() {
        const out = []
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (!c.visible)
                    continue
                if (c.activeFocusOnTab && c.enabled && c.usable !== false)
                    out.push(c)
                else
                    walk(c)
            }
        }
        walk(column)
        return out
    }

    function step(by) {
        const list = stops()
        if (list.length === 0)
            return
        let at = -1
        for (let i = 0; i < list.length; ++i) {
            if (list[i].activeFocus)
                at = i
        }
        const next = at < 0 ? (by > 0 ? 0 : list.length - 1) : Math.max(0, Math.min(list.length - 1, at + by))
        list[next].forceActiveFocus(Qt.TabFocusReason)
    }

    function focusFirst() {
        const list = stops()
        if (list.length > 0)
            list[0].forceActiveFocus(Qt.OtherFocusReason)
    }

    onAboutToShow: {
        if (beside && parent && T.Overlay.overlay)
            leftward = preferLeft || parent.mapToItem(null, parent.width, 0).x + 4 + width + margins > T.Overlay.overlay.width
    }
    onOpened: focusFirst()
    // The keyboard goes back to the button or row that opened the popover, unless it has
    // moved on to something else meanwhile.
    onClosed: Qt.callLater(pop.giveKeysBack)

    function giveKeysBack() {
        const opener = pop.parent
        if (pop.visible || !opener || !opener.visible || !opener.activeFocusOnTab)
            return
        const now = body.Window.activeFocusItem
        if (now && now !== body.Window.contentItem && !pop.holds(now))
            return
        opener.forceActiveFocus(Qt.OtherFocusReason)
    }
    function holds(item) {
        for (let up = item; up; up = up.parent) {
            if (up === body)
                return true
        }
        return false
    }

    background: ShRoundFill {
        radius: 8
        color: pop.fill
        edge: ShChromeLook.popEdge()
        edgeWidth: 1
    }

    contentItem: Item {
        id: body
        implicitHeight: column.implicitHeight + 2 * pop.padV
        Keys.onUpPressed: pop.step(-1)
        Keys.onDownPressed: pop.step(1)

        Column {
            id: column
            y: pop.padV
            width: parent.width
        }
    }
}
