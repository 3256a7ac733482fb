import QtQuick
import Tandro.ShellKit

// A vertical scroll bar of plain items for `view`, placed along its trailing edge by the
// caller, with the controls' look: a thin handle shown while the view moves or the pointer is on
// the bar, fading out a moment after. Dragging the handle, or pressing the track, scrolls.
Item {
    id: bar

    required property Flickable view

    readonly property real size: Math.min(1, view.visibleArea.heightRatio)
    readonly property real position: Math.max(0, Math.min(1 - size, view.visibleArea.yPosition))
    readonly property real track: height - 4
    readonly property bool active: view.moving || area.containsMouse || area.pressed

    implicitWidth: 10

    // Scrolls so that the handle's top is at `top` (in the bar).
    function scrollTo(top: real) {
        const span = Math.max(0, bar.view.contentHeight - bar.view.height)
        const at = bar.track > 0 ? (top - 2) / bar.track * bar.view.contentHeight : 0
        bar.view.contentY = bar.view.originY + Math.max(0, Math.min(span, at))
    }

    Rectangle {
        id: handle
        x: 2
        y: 2 + bar.position * bar.track
        width: 6
        height: Math.max(bar.width, bar.size * bar.track)
        radius: width / 2
        color: area.pressed ? TdxRoles.scrollHandlePressed : TdxRoles.scrollHandle
        opacity: 0

        states: State {
            name: "active"
            when: bar.active && bar.size < 1
            PropertyChanges {
                target: handle
                opacity: 0.75
            }
        }
        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: handle; property: "opacity"; duration: 200; to: 0 }
            }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: bar.size < 1
        // Where on the handle it was taken.
        property real grip: 0
        onPressed: mouse => {
            const onHandle = mouse.y >= handle.y && mouse.y < handle.y + handle.height
            area.grip = onHandle ? mouse.y - handle.y : handle.height / 2
            bar.scrollTo(mouse.y - area.grip)
        }
        onPositionChanged: mouse => {
            if (area.pressed)
                bar.scrollTo(mouse.y - area.grip)
        }
    }
}
