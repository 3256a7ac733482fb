import QtQuick
import QtQuick.Controls
import Tandro.ShellKit

// A Home action tile: a light card with a gradient square that carries an icon, and a caption
// under it. An off tile is grey, takes no clicks and says why in its tooltip.
Item {
    id: root

    required property string label
    required property real labelTop
    required property string tip
    required property int fill // a TdxTheme gradient
    required property bool wide
    required property bool off
    // What the tooltip adds while the tile is off.
    property string offReason: " (not available during a meeting)"
    // The icon, drawn 43 by 43 on the square; it reads `off` itself.
    property Component mark: null

    signal activated

    readonly property bool dark: ShThemeState.dark

    implicitWidth: wide ? 332 : 158
    implicitHeight: column.implicitHeight + 36

    ShRoundFill {
        anchors.fill: parent
        radius: 22
        color: TdxRoles.homeGlass
        edge: TdxRoles.homeGlassEdge
        edgeWidth: 1
    }

    Column {
        id: column
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 24
        spacing: 12

        ShVeilButtonStyle {
            id: square
            objectName: "tileButton"
            anchors.horizontalCenter: parent.horizontalCenter
            radius: TdxTheme.tileRadius
            veil: root.dark ? "white" : "black"
            pressedVeil: null
            hover: 0.07
            press: 0.14
            disabledOpacity: 0.4
            enabled: !root.off
            // A click answers the tip: it stays away until the pointer leaves and comes back, so it
            // never lies over the dialog the tile opened.
            property bool tipSpent: false
            onHoveredChanged: if (!hovered) tipSpent = false
            onClicked: {
                tipSpent = true
                root.activated()
            }
            Accessible.name: root.label
            ToolTip.text: root.off ? root.tip + root.offReason : root.tip
            ToolTip.visible: hovered && !tipSpent && ToolTip.text.length > 0 && Window.window !== null
            ToolTip.delay: 600

            contentItem: Item {
                implicitWidth: TdxTheme.tile
                implicitHeight: TdxTheme.tile
                ShRoundFill {
                    anchors.fill: parent
                    radius: TdxTheme.tileRadius
                    gradient: root.off ? TdxTheme.NoGradient : root.fill
                    color: TdxRoles.tileGlyphBack
                }
                Loader {
                    anchors.centerIn: parent
                    width: 43
                    height: 43
                    sourceComponent: root.mark
                }
            }
        }

        Text {
            width: parent.width
            topPadding: root.labelTop
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.label
            font: TdxTheme.font(14.5, Font.DemiBold)
            color: root.off ? TdxRoles.tileOffInk : TdxRoles.homeInk
            Accessible.ignored: true
        }
    }
}
