import QtQuick
import QtQuick.Templates as T
import Tandro.Settings

// The kit's on/off switch: green when on, red when off. The owner keeps the value. A real
// switch, so that a screen reader hears a checkable control and its state.
T.Switch {
    id: root

    required property bool isOn
    signal flip(bool on)

    implicitWidth: 36
    implicitHeight: 20
    activeFocusOnTab: true
    checked: isOn
    // The click has flipped `checked` on its own; the switch follows the owner again, who decides.
    onToggled: checked = Qt.binding(() => root.isOn)
    onClicked: root.flip(!root.isOn)
    Keys.onReturnPressed: root.clicked()

    contentItem: Rectangle {
        radius: height / 2
        color: root.isOn ? StC.switchOn : StC.switchOff

        Rectangle {
            x: root.isOn ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 8
            color: "white"
        }
        StFocusRing { on: root.activeFocus; ring: 10 }
    }
}
