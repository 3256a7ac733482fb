import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views

// The bar: the tool strip and the status tab beside it, pinned to the panel's edge at which the
// bar sits. As the bar slides away the strip is cut from the side away from the tab.
Item {
    id: view
    objectName: "shareBarView"
    required property ScShareBar bar
    readonly property real stripShown: Math.max(0, (1 - view.bar.progress) * 64)
    // Where the drag's button went down, in the view.
    signal dragStarted(point press)

    function focusFirst() { strip.focusFirst() }

    clip: true

    // Dragging the bar's background moves the panel.
    DragHandler {
        id: drag
        target: null
        onActiveChanged: if (active) view.dragStarted(drag.centroid.scenePressPosition)
    }

    Item {
        id: stripClip
        anchors.horizontalCenter: parent.horizontalCenter
        width: strip.width
        height: view.stripShown
        y: view.bar.tabBelow ? 0 : view.height - view.stripShown
        clip: true

        ScBarStrip {
            id: strip
            bar: view.bar
            y: view.bar.tabBelow ? stripClip.height - 64 : 0
        }
    }

    ScBarTab {
        visible: !view.bar.controlled
        anchors.horizontalCenter: parent.horizontalCenter
        bar: view.bar
        y: view.bar.tabBelow ? view.stripShown : view.height - view.stripShown - height
    }

    // While someone controls the screen: who, and Stop, clipped to the tab's rounded outline.
    Item {
        visible: view.bar.controlled
        anchors.horizontalCenter: parent.horizontalCenter
        width: controlTab.item ? controlTab.item.width : 415
        height: 23
        y: view.bar.tabBelow ? view.stripShown : view.height - view.stripShown - height
        clip: true
        Loader {
            id: controlTab
            active: view.bar.controlled
            y: 0
            sourceComponent: RmControlTab { host: view.bar.remote }
        }
        // The panel's shape and size take the tab as drawn.
        Binding {
            target: view.bar
            property: "controlTabWidth"
            value: controlTab.item ? controlTab.item.width : 415
        }
    }
}
