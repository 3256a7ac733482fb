import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A horizontal slider; the page keeps the value.
T.Slider {
    id: root

    property string label: ""
    signal picked(real value)

    activeFocusOnTab: true
    implicitWidth: 200
    implicitHeight: 20
    stepSize: to - from >= 10 ? 1 : 0
    onMoved: picked(value)
    Accessible.name: label
    // The accessibility bridge reads a slider's range under these names only.
    readonly property real minimumValue: from
    readonly property real maximumValue: to

    background: Rectangle {
        x: root.leftPadding
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: root.availableWidth
        height: 4
        radius: 2
        color: TdxRoles.stSliderTrack
        Rectangle {
            width: root.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: TdxRoles.pageAccent
        }
    }
    handle: Rectangle {
        x: root.leftPadding + root.visualPosition * (root.availableWidth - width)
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: 16
        height: 16
        radius: 8
        color: "white"
        border.color: TdxRoles.controlEdge
        StFocusRing { on: root.activeFocus; ring: 8 }
    }
}
