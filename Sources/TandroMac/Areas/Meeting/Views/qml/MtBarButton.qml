import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// A button of the meeting bars: the label on a rounded plate, a white wash while hovered or
// pressed, dimmed when disabled. The tooltip is also the accessible name.
T.AbstractButton {
    id: button

    property real corner: 6
    property color plate: "transparent"
    property string tip: ""
    // False for a control whose feature this build does not have: it stays hoverable so its
    // tooltip can say so, looks disabled and ignores clicks.
    property bool available: true
    property string unavailableTip: ""
    // The toolbar item whose shortcut the tooltip names; read again at each hover, so a new
    // binding shows the next time the pointer comes.
    property string shortcutAnchor: ""
    readonly property string shownTip: !available ? unavailableTip
        : shortcutAnchor.length > 0 && hovered ? MtBars.shortcutTip(tip, shortcutAnchor) : tip

    signal activated()

    // A click usually opens a card or menu right below: the tooltip stays away until the
    // pointer leaves, so it never lies over what the click opened.
    property bool tipSpent: false
    onHoveredChanged: if (!hovered) tipSpent = false
    // Set while something the tip would cover is open.
    property bool tipHeld: false

    hoverEnabled: true
    opacity: look.opacity(enabled && available)
    onClicked: {
        if (!available)
            return
        tipSpent = true
        activated()
    }
    // Return and Enter press a focused button as Space does.
    Keys.onReturnPressed: event => button.enterPressed(event)
    Keys.onEnterPressed: event => button.enterPressed(event)

    function enterPressed(event) {
        if ((event.modifiers & ~Qt.KeypadModifier) !== Qt.NoModifier) {
            event.accepted = false
            return
        }
        if (!event.isAutoRepeat)
            button.clicked()
    }

    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.description: available ? "" : unavailableTip
    ToolTip.text: shownTip
    ToolTip.visible: shownTip.length > 0 && hovered && !tipSpent && !tipHeld && Window.window !== null
    ToolTip.delay: 600

    MtBarButtonStyle {
        id: look
        corner: button.corner
        background: button.plate
    }

    background: Rectangle {
        radius: button.corner
        color: button.plate

        Rectangle {
            anchors.fill: parent
            radius: button.corner
            color: "white"
            opacity: button.available ? look.washOpacity(button.pressed, button.hovered) : 0
        }
        // The keyboard focus, drawn just outside the button: light, as the meeting's bars and
        // panels are dark in both looks.
        ShRoundFill {
            objectName: "barFocus"
            anchors.fill: parent
            anchors.margins: -3
            visible: button.visualFocus
            radius: button.corner + 3
            edge: TdxRoles.stFocusLilac
            edgeWidth: 2
        }
    }
}
