import QtQuick
import Tandro.ShellKit

// The filled label of primary buttons: brand ink on the brand gradient.
Item {
    id: root

    required property string text
    required property real fontSize
    required property int weight
    required property real radius
    required property real padH
    required property real padV
    // null: sized by the text
    required property var fixedWidth
    required property var fixedHeight

    implicitWidth: ShControlLook.labelExtent(fixedWidth, label.implicitWidth, padH)
    implicitHeight: ShControlLook.labelExtent(fixedHeight, label.implicitHeight, padV)

    ShRoundFill {
        anchors.fill: parent
        radius: root.radius
        gradient: TdxTheme.BrandGradPrimary
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        font: TdxTheme.font(root.fontSize, root.weight)
        color: TdxTheme.brandInk
    }
}
