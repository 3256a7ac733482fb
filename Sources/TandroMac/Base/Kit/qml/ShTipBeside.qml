import QtQuick
import QtQuick.Controls

// What ShTip loads on first need for an item in a column (the rail): a tooltip of the controls'
// look at the item's trailing side, level with it, so it never covers the item above.
Item {
    required property Item tip

    ToolTip {
        objectName: "besideTip"
        text: tip.text
        visible: tip.shown
        delay: tip.delay
        x: parent.width + 6
        y: (parent.height - height) / 2
    }
}
