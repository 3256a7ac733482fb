import QtQuick
import QtQuick.Layouts
import Tandro.ShellKit

// The shell's check box: a brand-filled box with a white check when on; the whole row takes
// clicks. The owner keeps the value.
ShOwnedCheck {
    id: root

    required property string label
    required property real fontSize
    required property real minHeight

    readonly property shCheckBoxSizes m: ShControlLook.checkBox

    implicitWidth: implicitContentWidth
    implicitHeight: Math.max(minHeight, implicitContentHeight)

    Accessible.name: label
    Accessible.description: ShControlLook.checkValue(isOn)

    contentItem: RowLayout {
        spacing: root.m.spacing

        Item {
            implicitWidth: root.m.box
            implicitHeight: root.m.box

            // The keyboard focus, drawn just outside the box.
            ShRoundFill {
                anchors.fill: parent
                anchors.margins: -3
                visible: root.visualFocus
                radius: root.m.radius + 3
                edge: TdxTheme.brand
                edgeWidth: 2
            }
            ShRoundFill {
                anchors.fill: parent
                radius: root.m.radius
                color: ShControlLook.checkFill(root.isOn)
                edge: ShControlLook.checkEdge(root.isOn)
                edgeWidth: root.m.border
            }
            ShSymbol {
                anchors.centerIn: parent
                visible: root.isOn
                name: "checkmark"
                size: root.m.checkSize
                bold: true
                color: TdxTheme.brandInk
            }
        }

        Text {
            text: root.label
            font: TdxTheme.font(root.fontSize)
            color: TdxTheme.primaryInk
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
