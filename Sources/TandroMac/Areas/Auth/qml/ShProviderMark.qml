import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth

// A provider's mark, 22 by 22: the logo of a known provider, else its label's first letter.
Item {
    id: root

    required property string providerId
    required property string label

    readonly property int kind: ShProviderArt.kind(providerId)

    width: ShProviderArt.size
    height: ShProviderArt.size
    Accessible.ignored: true

    ShRoundFill {
        anchors.fill: parent
        visible: root.kind === ShProviderArt.Facebook
        radius: width / 2
        color: ShProviderArt.disc()
    }

    Repeater {
        model: ShProviderArt.layerList(root.providerId)
        delegate: ShPathShape {
            required property var modelData
            width: ShProviderArt.size
            height: ShProviderArt.size
            canvas: Qt.size(modelData.canvas, modelData.canvas)
            data: modelData.data
            color: modelData.color
        }
    }

    Grid {
        anchors.centerIn: parent
        visible: root.kind === ShProviderArt.Microsoft
        columns: 2
        spacing: ShProviderArt.squareGap

        Repeater {
            model: ShProviderArt.squares()
            delegate: Rectangle {
                required property color modelData
                width: (ShProviderArt.size - ShProviderArt.squareGap) / 2
                height: width
                color: modelData
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: root.kind === ShProviderArt.Letter
        text: ShProviderArt.letter(root.label)
        font: TdxTheme.font(ShProviderArt.letterSize, Font.DemiBold)
        color: ShProviderArt.ink()
    }
}
