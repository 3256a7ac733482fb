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
    // A press has turned `checked` already: the owner hears that value before the switch follows
    // the owner again, so a change the owner takes shows once, not as there, back and there.
    property bool flipped: false
    onToggled: {
        root.flipped = true
        root.flip(root.checked)
        checked = Qt.binding(() => root.isOn)
    }
    // A click that did not turn it (Return, a screen reader's press) asks the owner here.
    onClicked: {
        if (!root.flipped)
            root.flip(!root.isOn)
        root.flipped = false
    }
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
