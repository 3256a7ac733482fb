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

    Column {
        id: column
        y: 6
        width: card.width
    }
}
