import QtQuick
import QtQuick.Controls
import Tandro.Captions
import Tandro.ShellKit

// The layer over the stage that holds the caption box: docked at the bottom centre, or popped
// out where the user moved and sized it (kept in the settings, pulled back into the stage).
Item {
    id: layer
    required property var ctl
    objectName: "captionsLayer"
    Accessible.name: "Captions"

    readonly property int stamp: ctl ? ctl.styleStamp : 0
    readonly property bool popped: { void stamp; return CcPlace.poppedOut(); }
    readonly property real dockW: CcPlace.dockedWidth(width)
    // The rectangle of a drag in progress; none between drags.
    property var live: null
    property var dragFrom: null
    readonly property rect pop: { void stamp; return live ? live : CcPlace.popRect(width, height); }

    function drag(dx, dy, resize, ended) {
        if (!popped)
            return;
        if (!dragFrom)
            dragFrom = live ? live : CcPlace.popRect(width, height);
        live = CcPlace.dragged(dragFrom, dx, dy, resize, width, height);
        if (ended) {
            dragFrom = null;
            CcPlace.savePop(live);
            live = null;
        }
    }

    CcBox {
        id: box
        objectName: "captionBox"
        ctl: layer.ctl
        visible: layer.ctl && layer.ctl.boxVisible
        popped: layer.popped
        width: layer.popped ? layer.pop.width : Math.min(layer.dockW, layer.width - 40)
        // Until the person sizes it, the popped-out box grows upwards to show its note whole.
        readonly property real grown: {
            void layer.stamp;
            if (layer.live || CcPlace.heightChosen())
                return layer.pop.height;
            return Math.min(Math.max(layer.pop.height, noteNeed), layer.pop.y + layer.pop.height);
        }
        height: layer.popped ? grown : implicitHeight
        x: layer.popped ? layer.pop.x : (layer.width - width) / 2
        y: layer.popped ? layer.pop.y + layer.pop.height - grown : layer.height - height - 16
        onWidthChanged: if (visible && layer.ctl) layer.ctl.boxWidth = width
        onVisibleChanged: if (visible && layer.ctl) layer.ctl.boxWidth = width
        onMenuWanted: (which, from) => menus.show(which, from)

        DragHandler {
            id: mover
            enabled: layer.popped
            target: null
            dragThreshold: 1
            onActiveTranslationChanged: if (active) layer.drag(activeTranslation.x, activeTranslation.y, false, false)
            onActiveChanged: if (!active) layer.drag(activeTranslation.x, activeTranslation.y, false, true)
        }
        Item {
            objectName: "ccGrip"
            visible: layer.popped
            ToolTip.text: "Drag to resize"
            ToolTip.visible: gripHover.hovered && !grip.active && Window.window !== null
            ToolTip.delay: 600
            width: 16; height: 16
            anchors.right: parent.right; anchors.bottom: parent.bottom
            anchors.rightMargin: 2; anchors.bottomMargin: 2
            Canvas {
                anchors.centerIn: parent
                width: 9; height: 9
                onPaint: {
                    const g = getContext("2d");
                    g.strokeStyle = TdxTheme.veil(179 / 255);
                    g.lineWidth = 1.2;
                    g.lineCap = "round";
                    g.beginPath(); g.moveTo(8.5, 1); g.lineTo(1, 8.5); g.stroke();
                    g.beginPath(); g.moveTo(8.5, 5); g.lineTo(5, 8.5); g.stroke();
                }
            }
            DragHandler {
                id: grip
                target: null
                dragThreshold: 1
                onActiveTranslationChanged: if (active) layer.drag(activeTranslation.x, activeTranslation.y, true, false)
                onActiveChanged: if (!active) layer.drag(activeTranslation.x, activeTranslation.y, true, true)
            }
            HoverHandler { id: gripHover }
        }
    }
    CcMenus {
        id: menus
        ctl: layer.ctl
    }
    Connections {
        target: layer.ctl
        function onMenuWanted(which) { menus.show(which, null); }
    }
}
