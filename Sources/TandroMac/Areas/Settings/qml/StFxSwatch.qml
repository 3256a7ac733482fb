import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A round colour chip, or the chip that stands for no colour.
T.RadioButton {
    id: chip
    // One of a row of choices: read as a radio button and its state. It follows `chosen`;
    // a click that checks it hands the choice on and follows again.
    autoExclusive: false
    checked: chosen
    onToggled: checked = Qt.binding(() => chosen)

    property int rgb: 0
    property bool none: false
    property bool chosen: false

    implicitWidth: 36
    implicitHeight: 36
    activeFocusOnTab: true
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Accessible.name: text
    ToolTip.visible: hovered
    ToolTip.text: text

    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 28
            height: 28
            radius: 14
            color: chip.none ? TdxRoles.stSwatchNone : StC.fixed(chip.rgb)
            border.width: 1
            border.color: chip.none ? TdxRoles.stSwatchEdge : TdxTheme.shade(0.15)
            StText {
                anchors.centerIn: parent
                visible: chip.none
                text: "\u2715"
                size: 10
                color: TdxRoles.pageHintInk
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: "transparent"
            border.width: 2
            border.color: chip.chosen ? TdxRoles.pageAccent : "transparent"
        }
        StFocusRing { on: chip.activeFocus; ring: 15 }
    }
}
