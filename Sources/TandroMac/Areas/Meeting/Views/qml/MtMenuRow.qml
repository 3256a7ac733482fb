import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting.Views

// One row of a meeting menu: the check column, the title, a hover fill; clicking anywhere on
// it runs its action. Closing the menu is the action's business. From the keyboard it is a stop
// of its menu: Up and Down go to the next row, Return, Enter and Space run it.
Item {
    id: row
    property string title: ""
    property bool checked: false
    property bool checkColumn: false
    property bool danger: false
    // Why the row cannot act yet; it is then dimmed and its click does nothing.
    property string reason: ""
    // What the row does, shown on hover; dimmed while it has no say.
    property string tip: ""
    property bool dim: false
    readonly property bool hover: (pointer.hovered || activeFocus) && reason.length === 0

    signal triggered()

    objectName: "menuRow:" + title
    implicitWidth: (checkColumn ? 38 : 18) + label.implicitWidth + 22
    implicitHeight: 32
    width: parent ? parent.width : implicitWidth
    height: 32
    Accessible.role: Accessible.MenuItem
    Accessible.name: title
    Accessible.checkable: checkColumn
    Accessible.checked: checked
    Accessible.description: reason
    Accessible.onPressAction: if (reason.length === 0) row.triggered()
    Accessible.focusable: true
    Accessible.focused: activeFocus
    activeFocusOnTab: visible && reason.length === 0
    Keys.onPressed: event => {
        if (event.modifiers !== Qt.NoModifier && event.modifiers !== Qt.KeypadModifier)
            return
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
            row.step(event.key === Qt.Key_Down)
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat)
                row.triggered()
            event.accepted = true
        }
    }

    // The next row of the same menu, if there is one: the keyboard does not leave the menu.
    function step(down) {
        const next = row.nextItemInFocusChain(down)
        if (next && next !== row && next.objectName.startsWith("menuRow:") && next.parent
                && next.Window.window === row.Window.window)
            next.forceActiveFocus(down ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    opacity: reason.length > 0 ? 0.45 : dim ? 0.4 : 1
    ToolTip.text: reason.length > 0 ? reason : tip
    ToolTip.visible: ToolTip.text.length > 0 && pointer.hovered && Window.window !== null
    ToolTip.delay: 600

    Rectangle {
        anchors.fill: parent
        color: row.hover ? MtMenuLook.menuHover : "transparent"
    }
    ShRoundFill {
        anchors.fill: parent
        anchors.margins: 2
        visible: row.activeFocus
        radius: 4
        edge: TdxRoles.stFocusLilac
        edgeWidth: 2
    }
    MtLineIcon {
        visible: row.checkColumn && row.checked
        x: 13
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        data: MtIcons.check
        lineWidth: 2.6
    }
    Text {
        id: label
        x: row.checkColumn ? 38 : 18
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        font: TdxTheme.font(14)
        color: row.danger ? MtMenuLook.danger : "white"
    }
    // A handler, not a MouseArea's containsMouse: the menu is placed after its rows are made,
    // and the area kept the hover of where a row first lay under the resting pointer.
    HoverHandler { id: pointer }
    MouseArea {
        anchors.fill: parent
        onClicked: if (row.reason.length === 0) row.triggered()
    }
}
