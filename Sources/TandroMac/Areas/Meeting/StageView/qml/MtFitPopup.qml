import QtQuick
import QtQuick.Controls
import Tandro.MeetingStage

// A popover hung on a control (its parent unless `anchorItem` names another), placed by
// MtPopupFit so that it stays wholly inside its window: on `side` when there is room, else
// on the other side, then moved in from the edges. It takes the keyboard, so Escape closes it.
Popup {
    id: popup
    focus: true
    property Item anchorItem: parent
    property int side: MtPopupFit.Below
    property int align: MtPopupFit.Start
    property real gap: 4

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
        const r = a.mapToItem(null, 0, 0, a.width, a.height);
        const p = MtPopupFit.fit(r, Qt.size(popup.width, popup.height), Qt.rect(0, 0, win.width, win.height),
                                 popup.side, popup.align, popup.gap);
        return popup.parent.mapFromItem(null, p.x, p.y);
    }
    x: placed.x
    y: placed.y
}
