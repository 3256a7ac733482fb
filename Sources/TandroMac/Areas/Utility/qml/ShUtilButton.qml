import QtQuick
import Tandro.ShellKit

// The utility windows' buttons: an outlined or a primary label under the shell's veil.
ShVeilButtonStyle {
    id: button

    required property string label
    property bool primary: false
    property bool dark: false
    property real padH: 14
    property real padV: 4

    radius: primary ? TdxTheme.primaryRadius : TdxTheme.outlineRadius
    veil: dark ? "white" : "black"
    pressedVeil: null
    hover: 0.07
    press: 0.14
    disabledOpacity: 0.4
    Accessible.name: label

    contentItem: Loader {
        sourceComponent: button.primary ? primaryLabel : outlineLabel
    }
    Component {
        id: primaryLabel
        ShPrimaryLabel {
            text: button.label
            fontSize: 14
            weight: Font.DemiBold
            radius: button.radius
            padH: button.padH
            padV: button.padV
            fixedWidth: null
            fixedHeight: null
        }
    }
    Component {
        id: outlineLabel
        ShOutlineLabel {
            text: button.label
            fontSize: 14
            weight: Font.Normal
            radius: button.radius
            padH: button.padH
            padV: button.padV
            fixedWidth: null
            fixedHeight: null
            fill: TdxTheme.buttonFill
            ink: TdxRoles.pageInk
            edge: TdxTheme.buttonEdge
            edgeWidth: 1
        }
    }
}
