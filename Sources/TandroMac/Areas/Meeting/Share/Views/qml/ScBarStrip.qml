import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views

// The dark strip of tool cells; tools not shown take no room.
Rectangle {
    id: strip
    required property ScShareBar bar

    function focusFirst() {
        for (let i = 0; i < cells.count; ++i) {
            const c = cells.itemAt(i)
            if (c && c.visible && c.enabled) { c.forceActiveFocus(Qt.TabFocusReason); return }
        }
    }

    width: strip.bar.stripWidth
    height: 64
    radius: 8
    color: ScBarLook.strip

    Row {
        x: 4
        height: 64
        Repeater {
            id: cells
            model: strip.bar.tools
            delegate: ScBarToolCell {
                bar: strip.bar
            }
        }
    }
}
