import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Tandro.ShellKit

// A popover or menu hung on a control (its parent unless `anchorItem` names another), or on a
// point of it (`atPoint`, a context menu's pointer), placed by ShPopupFit so that it stays wholly
// inside the part of its window the screen shows: on `side` when there is room, else on the other side, then moved in from the
// edges. It takes the keyboard, so Escape closes it.
Popup {
    id: popup
    focus: true
    property Item anchorItem: parent
    property int side: ShPopupFit.Below
    property int align: ShPopupFit.Start
    property real gap: 4
    // A point in `anchorItem` to hang on in place of its whole frame; unset (x < 0) for the frame.
    property point atPoint: Qt.point(-1, -1)

    function openAt(x, y) {
        popup.atPoint = Qt.point(Math.max(0, x), Math.max(0, y));
        popup.open();
    }

    readonly property point placed: {
        const a = popup.anchorItem;
        const win = a ? a.Window.window : null;
        if (!a || !win || !popup.parent)
            return Qt.point(0, 0);
        // Read so the place follows the window, the control and the popover's own size.
        void (popup.visible);
        void (a.Window.width);
        void (a.Window.height);
        void (a.x);
        void (a.y);
        const pointed = popup.atPoint.x >= 0;
        const r = pointed ? a.mapToItem(null, popup.atPoint.x, popup.atPoint.y, 0, 0)
                          : a.mapToItem(null, 0, 0, a.width, a.height);
        // The part of the window its screen shows: a window taller than the screen keeps its
        // menus where they can be seen.
        void (win.x);
        void (win.y);
        const sx = a.Screen.virtualX - win.x;
        const sy = a.Screen.virtualY - win.y;
        const left = Math.max(0, sx);
        const top = Math.max(0, sy);
        const right = a.Screen.width > 0 ? Math.min(win.width, sx + a.Screen.width) : win.width;
        const bottom = a.Screen.height > 0 ? Math.min(win.height, sy + a.Screen.height) : win.height;
        const bounds = right > left && bottom > top ? Qt.rect(left, top, right - left, bottom - top)
                                                    : Qt.rect(0, 0, win.width, win.height);
        const p = ShPopupFit.fit(r, Qt.size(popup.width, popup.height), bounds,
                                 popup.side, popup.align, pointed ? 0 : popup.gap);
        return popup.parent.mapFromItem(null, p.x, p.y);
    }
    x: placed.x
    y: placed.y
}
