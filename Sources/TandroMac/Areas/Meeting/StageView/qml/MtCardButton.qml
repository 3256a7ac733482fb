import QtQuick
import QtQuick.Controls
import Tandro.ShellKit

// A button of the meeting's cards in the bar button style: the label on a rounded plate, a
// white wash while hovered (12 %) or pressed (18 %), the whole at 40 % when disabled. A
// disabled button says why in its tooltip. A Tab stop: Space or Return presses it, and a ring shows
// where the keyboard is.
MouseArea {
    id: button

    property string label
    property real fontSize: 13.5
    property int weight: Font.Normal
    property color ink: "white"
    property color fill: "transparent"
    property color edge: "transparent"
    property real edgeWidth: 0
    property real corner: 6
    property real padding: 12
    property real minWidth: 0
    property string tip

    signal activated()

    implicitWidth: Math.max(minWidth, text.implicitWidth + 2 * padding)
    implicitHeight: 32
    hoverEnabled: true
    opacity: enabled ? 1 : 0.4
    onClicked: activated()
    activeFocusOnTab: enabled
    Keys.onSpacePressed: activated()
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (enabled) activated()
    ToolTip.text: tip
    ToolTip.visible: containsMouse && tip.length > 0 && Window.window !== null
    ToolTip.delay: 600

    Rectangle {
        anchors.fill: parent
        radius: button.corner
        color: button.fill
        border.color: button.edge
        border.width: button.edgeWidth
    }
    Rectangle {
        anchors.fill: parent
        radius: button.corner
        color: "white"
        opacity: button.pressed ? 0.18 : button.containsMouse ? 0.12 : 0
    }
    // The keyboard focus, just outside the plate, white on the meeting's dark cards.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        visible: button.activeFocus
        radius: button.corner + 3
        color: "transparent"
        border.color: "white"
        border.width: 2
    }
    Text {
        id: text
        anchors.centerIn: parent
        text: button.label
        color: button.ink
        font: TdxTheme.font(button.fontSize, button.weight)
    }
}
