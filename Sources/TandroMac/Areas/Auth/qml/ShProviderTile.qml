import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth

// One browser sign-in provider: its mark on a square face with the label under it. The owner
// starts the sign-in on activated.
Column {
    id: root

    required property string providerId
    required property string label

    signal activated

    readonly property shProviderTileSizes m: ShSignInLook.tile

    width: m.width
    spacing: m.spacing

    ShVeilButtonStyle {
        id: button
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.m.face
        height: root.m.face
        radius: root.m.radius
        veil: ShSignInLook.color(ShSignInLook.TileVeil)
        pressedVeil: null
        hover: root.m.hover
        press: root.m.press
        disabledOpacity: root.m.disabledOpacity
        ToolTip.text: qsTr("Sign in with %1").arg(root.label)
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Sign in with %1").arg(root.label)
        onClicked: root.activated()

        contentItem: Item {
            ShRoundFill {
                anchors.fill: parent
                radius: root.m.radius
                color: ShSignInLook.color(ShSignInLook.TileFace)
                edge: ShSignInLook.color(ShSignInLook.TileEdge)
                edgeWidth: root.m.edge
            }
            ShProviderMark {
                anchors.centerIn: parent
                providerId: root.providerId
                label: root.label
            }
        }
    }

    Text {
        width: root.width
        text: root.label
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        font: TdxTheme.font(root.m.label)
        color: ShSignInLook.color(ShSignInLook.TileLabel)
    }
}
