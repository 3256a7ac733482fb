import QtQuick
import Tandro.Meeting.Views

// The dark card of one menu: its items top to bottom, at least `minWidth` wide, else as wide
// as its widest item.
Rectangle {
    id: card
    property real minWidth: 0
    default property alias content: column.data

    implicitWidth: {
        let w = minWidth;
        for (let i = 0; i < column.children.length; ++i) {
            const item = column.children[i];
            if (item.visible)
                w = Math.max(w, item.implicitWidth);
        }
        return w;
    }
    implicitHeight: column.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight
    radius: 6
    color: MtMenuLook.menu
    border.color: MtMenuLook.menuEdge
    border.width: 1

    // The keyboard to the first row that takes it, as a menu opened from the keyboard does.
    function focusFirst() {
        for (let i = 0; i < column.children.length; ++i) {
            const c = column.children[i];
            const item = c instanceof Loader ? c.item : c;
            if (item && item.visible && item.activeFocusOnTab) {
                item.forceActiveFocus(Qt.TabFocusReason);
                return;
            }
        }
    }

    Column {
        id: column
        y: 6
        width: card.width
    }
}
