import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Chrome

// A menu row of the chrome's popovers; while it cannot act it is dimmed and pointing at it
// says why.
Item {
    id: entry

    required property string text
    property var dot: null
    property var trailingGlyph: null
    property var trailingText: null
    // Why the entry cannot act; empty when it can.
    property string why: ""
    // One of a set of choices (a presence): read as a checkable item, checked while `ticked`.
    property bool tickable: false
    property bool ticked: false
    readonly property alias row: row

    signal activated

    width: parent ? parent.width : 0
    implicitHeight: row.implicitHeight

    // The row the keyboard is on: its fill, and a ring inside the row, as the fill alone hardly
    // stands out from the menu.
    Rectangle {
        anchors.fill: parent
        visible: row.visualFocus
        color: ShChromeLook.selectedRow()
    }
    ShFocusRing {
        anchors.fill: parent
        z: 1
        visible: row.visualFocus
        outset: -2
        corner: 4
    }

    ShMenuRow {
        id: row
        anchors.fill: parent
        text: entry.text
        dot: entry.dot
        trailingGlyph: entry.trailingGlyph
        trailingText: entry.trailingText
        enabled: entry.why.length === 0
        opacity: enabled ? 1 : 0.4
        checkable: entry.tickable
        checked: entry.ticked
        // A click turns `checked` itself; it follows the choice again.
        onToggled: checked = Qt.binding(() => entry.ticked)
        onClicked: entry.activated()
    }
    HoverHandler {
        id: hover
    }
    ToolTip.text: entry.why
    ToolTip.visible: hover.hovered && entry.why.length > 0 && Window.window !== null
    ToolTip.delay: 400
}
