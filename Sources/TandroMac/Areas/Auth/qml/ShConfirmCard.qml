import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth

// The layout of the confirmation cards: a bold question, its explanation, and "Cancel" and a
// confirming button at the trailing edge. The host draws the panel around it. Confirming
// runs the action first, then closes the card: the card lives in the popup that closing
// takes down, and with it the handler the action runs. A plain column: a layout measured the
// wrapped words before it had their width and kept the height of the narrow first pass.
Column {
    id: root
    objectName: "confirmCard"

    required property string title
    required property string words
    required property real cardWidth
    required property string ok

    signal close
    signal action

    readonly property shConfirmCardSizes m: ShAccountLook.card

    width: cardWidth
    spacing: m.spacing

    Text {
        width: parent.width
        text: root.title
        wrapMode: Text.Wrap
        font: TdxTheme.font(root.m.titleSize, Font.Bold)
        color: ShAccountLook.cardColor(ShAccountLook.Title)
    }

    Text {
        width: parent.width
        text: root.words
        wrapMode: Text.Wrap
        font: TdxTheme.font(root.m.wordsSize)
        color: ShAccountLook.cardColor(ShAccountLook.Words)
    }

    Row {
        anchors.right: parent.right
        spacing: root.m.buttonSpacing

        ShVeilButtonStyle {
            objectName: "confirmCancel"
            radius: TdxTheme.outlineRadius
            veil: ShAccountLook.cardColor(ShAccountLook.CardVeil)
            pressedVeil: null
            hover: root.m.hover
            press: root.m.press
            disabledOpacity: root.m.disabledOpacity
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Cancel")
            onClicked: root.close()
            contentItem: ShOutlineLabel {
                text: qsTr("Cancel")
                fontSize: root.m.buttonText
                weight: Font.Normal
                radius: TdxTheme.outlineRadius
                padH: root.m.padH
                padV: root.m.padV
                fixedWidth: null
                fixedHeight: null
                fill: ShAccountLook.cardColor(ShAccountLook.CancelFill)
                ink: ShAccountLook.cardColor(ShAccountLook.CancelInk)
                edge: ShAccountLook.cardColor(ShAccountLook.CancelEdge)
                edgeWidth: root.m.edgeWidth
            }
        }

        ShVeilButtonStyle {
            objectName: "confirmOk"
            radius: TdxTheme.primaryRadius
            veil: ShAccountLook.cardColor(ShAccountLook.CardVeil)
            pressedVeil: null
            hover: root.m.hover
            press: root.m.press
            disabledOpacity: root.m.disabledOpacity
            Accessible.role: Accessible.Button
            Accessible.name: root.ok
            onClicked: {
                root.action()
                root.close()
            }
            contentItem: ShPrimaryLabel {
                text: root.ok
                fontSize: root.m.buttonText
                weight: Font.DemiBold
                radius: TdxTheme.primaryRadius
                padH: root.m.padH
                padV: root.m.padV
                fixedWidth: null
                fixedHeight: null
            }
        }
    }
}
