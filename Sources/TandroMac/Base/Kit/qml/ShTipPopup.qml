import QtQuick
import QtQuick.Controls

// What ShTip loads on first need: the item the controls' shared tooltip attaches to.
Item {
    required property Item tip

    ToolTip.text: tip.text
    ToolTip.visible: tip.shown
    ToolTip.delay: tip.delay
}
