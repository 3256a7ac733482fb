import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Pages

// The pages' on/off switch: a green or red capsule with a white knob at the end of its state.
// The owner keeps the value: a click asks for the flipped value through `flip`.
T.Switch {
    id: root

    required property bool isOn

    signal flip(bool on)

    readonly property pgSwitchSizes s: PgLook.switchSizes

    padding: 0
    implicitWidth: s.width
    implicitHeight: s.height
    containmentMask: contentItem
    checked: isOn
    // The click has flipped `checked` on its own; the switch follows the owner again, who decides.
    onToggled: checked = Qt.binding(() => root.isOn)
    onClicked: root.flip(!root.isOn)

    Accessible.description: PgLook.switchValue(isOn)

    contentItem: ShRoundFill {
        radius: height / 2
        color: PgLook.switchTrack(root.isOn)

        ShRoundFill {
            x: PgLook.switchKnobX(root.isOn)
            anchors.verticalCenter: parent.verticalCenter
            width: root.s.knob
            height: root.s.knob
            radius: width / 2
            color: PgLook.switchKnob()
        }
    }
}
