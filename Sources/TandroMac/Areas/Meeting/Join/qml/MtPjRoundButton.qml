import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Meeting.Join

// A round switch over the camera picture: a dark circle with a line icon (or a symbol), struck
// through in red while off.
T.AbstractButton {
    id: root

    required property string glyph
    required property bool off
    required property string tip
    property bool symbolIcon: false
    property real diameter: 44
    property real iconSize: 20
    property real barWidth: 26
    property real barHeight: 2.5
    // False for a button that acts without switching anything.
    property bool toggle: true

    implicitWidth: diameter
    implicitHeight: diameter
    padding: 0
    hoverEnabled: true
    // On while not struck through, so a screen reader hears the state as well as the name.
    Accessible.checkable: toggle
    Accessible.checked: toggle && !off
    Accessible.name: tip
    ToolTip.text: tip
    ToolTip.visible: hovered && Window.window !== null
    ToolTip.delay: 600
    containmentMask: plate
    // The meeting bars' look: a white wash while pressed or hovered, dimmed while disabled.
    opacity: enabled ? 1 : 0.4

    // The keyboard focus, just outside the circle.
    ShFocusRing {
        anchors.fill: parent
        z: 2
        visible: root.visualFocus
        corner: root.diameter / 2
    }

    background: Item {
        ShRoundFill {
            id: plate
            anchors.fill: parent
            radius: root.diameter / 2
            color: MtJoinLook.roundButton
        }
        ShRoundFill {
            anchors.fill: parent
            radius: root.diameter / 2
            color: "white"
            opacity: root.pressed ? 0.18 : root.hovered ? 0.12 : 0
        }
    }
    contentItem: Item {
        ShPathStroke {
            visible: !root.symbolIcon
            anchors.centerIn: parent
            data: root.glyph
            color: "white"
            lineWidth: 1.8
            lineScales: true
            width: root.iconSize
            height: root.iconSize
            Accessible.ignored: true
        }
        ShSymbol {
            visible: root.symbolIcon
            anchors.centerIn: parent
            name: root.glyph
            size: root.iconSize
            color: "white"
        }
        Rectangle {
            visible: root.off
            anchors.centerIn: parent
            width: root.barWidth
            height: root.barHeight
            radius: 1
            rotation: -40
            color: MtJoinLook.roundButtonOff
        }
    }
}
