import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// One effect tile: a swatch or picture with its name, ringed while chosen.
T.AbstractButton {
    id: tile

    property color fill: TdxRoles.panelChip
    property string picture: ""
    property string glyph: ""
    property bool chosen: false
    // A user's own picture can be taken off the grid.
    property bool removable: false
    signal removeAsked()

    implicitWidth: 66
    implicitHeight: 60
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.45
    Keys.onSpacePressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checked: chosen
    ToolTip.visible: hovered
    ToolTip.text: text

    contentItem: Item {
        Rectangle {
            x: 5
            y: 2
            width: 56
            height: 56
            radius: 8
            color: tile.fill
            border.width: tile.chosen ? 3 : 1
            border.color: tile.chosen ? TdxRoles.pageAccent : TdxRoles.stTileEdge
            clip: true
            Image {
                anchors.fill: parent
                anchors.margins: 3
                visible: tile.picture.length > 0
                source: tile.picture.length > 0 ? "file://" + tile.picture : ""
                sourceSize.width: 120
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            StText {
                anchors.centerIn: parent
                visible: tile.picture.length === 0
                width: 56
                horizontalAlignment: Text.AlignHCenter
                text: tile.glyph.length > 0 ? tile.glyph : tile.text
                size: tile.glyph.length > 0 ? 22 : 11
                color: TdxRoles.panelFill
                wrap: true
            }
            StFocusRing { on: tile.activeFocus }
        }
        T.AbstractButton {
            objectName: "remove"
            visible: tile.removable
            x: 46
            y: 6
            width: 18
            height: 18
            activeFocusOnTab: tile.removable
            onClicked: tile.removeAsked()
            Keys.onSpacePressed: tile.removeAsked()
            Accessible.role: Accessible.Button
            Accessible.name: "Remove background " + tile.text
            ToolTip.visible: hovered
            ToolTip.text: "Remove"
            contentItem: Rectangle {
                radius: 9
                color: TdxTheme.shade(0.7)
                Text {
                    anchors.centerIn: parent
                    text: "\u2715"
                    font.pixelSize: 9
                    font.bold: true
                    color: TdxTheme.brandInk
                }
            }
        }
    }
}
