import QtQuick
import QtQuick.Templates as T

// A check box whose owner keeps the value: a click (or Space) asks for the flipped value through
// `flip`, and the box shows what the owner says. On the check box template, so that a screen
// reader hears a checkable box and its state. The caller draws it.
T.CheckBox {
    id: root

    required property bool isOn

    signal flip(bool on)

    padding: 0
    checked: isOn
    // A click leaves the state to the owner.
    nextCheckState: function() { return root.checkState }
    onClicked: root.flip(!root.isOn)
    Accessible.name: text
}
