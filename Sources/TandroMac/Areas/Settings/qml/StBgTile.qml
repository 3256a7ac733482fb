import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// One tile of the background grid: the file's picture (a video's first frame under a play
// badge), a dark square with the label, or a light face with a symbol; ringed while chosen.
T.RadioButton {
    id: tile
    // One of a row of choices: read as a radio button and its state. It follows `chosen`;
    // a click that checks it hands the choice on and follows again.
    autoExclusive: false
    checked: chosen
    onToggled: checked = Qt.binding(() => chosen)

    property string name: text
    property string label: ""
    property string symbol: ""
    property bool dark: false
    property string path: ""
    property bool chosen: false
    property bool removable: false
    property bool video: false
    signal removeAsked()

    implicitWidth: 119
    implicitHeight: 74
    activeFocusOnTab: true
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Accessible.name: "Background: " + name
    ToolTip.visible: hovered
    ToolTip.text: name

    contentItem: Item {
        Rectangle {
            id: face
            x: 4
            y: 4
            width: 111
            height: 66
            radius: 7
            readonly property bool light: !art.hasPicture && !tile.dark
            color: art.hasPicture ? "transparent"
                 : tile.dark ? TdxRoles.mtPictureBack
                 : TdxRoles.stBgTileFill
            border.width: light ? 1 : 0
            border.color: TdxRoles.stBgTileEdge
            StBgArt {
                id: art
                objectName: "art"
                anchors.fill: parent
                path: tile.path
                thumbs: StBgThumbs
            }
            Rectangle {
                objectName: "playBadge"
                anchors.centerIn: parent
                visible: art.hasPicture && tile.video
                width: 26
                height: 26
                radius: 13
                color: TdxTheme.shade(0.55)
                Text {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 1
                    text: "\u25B6"
                    font.pixelSize: 12
                    color: TdxTheme.brandInk
                }
            }
            Column {
                anchors.centerIn: parent
                visible: !art.hasPicture
                spacing: 4
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: face.light && tile.symbol.length > 0
                    text: tile.symbol
                    font.pixelSize: 16
                    color: TdxRoles.lightPictureInk
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.label
                    font.pixelSize: 14
                    color: face.light ? TdxRoles.lightPictureInk : TdxTheme.brandInk
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: tile.chosen ? TdxRoles.pageAccent : "transparent"
        }
        StFocusRing { on: tile.activeFocus; ring: 10 }
        T.AbstractButton {
            objectName: "remove"
            visible: tile.removable
            x: 119 - 9 - 20
            y: 9
            width: 20
            height: 20
            activeFocusOnTab: tile.removable
            onClicked: tile.removeAsked()
            Keys.onSpacePressed: tile.removeAsked()
            Keys.onReturnPressed: tile.removeAsked()
            Accessible.role: Accessible.Button
            Accessible.name: "Remove background " + tile.name
            ToolTip.visible: hovered
            ToolTip.text: "Remove"
            contentItem: Rectangle {
                radius: 10
                color: TdxTheme.shade(0.7)
                Text {
                    anchors.centerIn: parent
                    text: "\u2715"
                    font.pixelSize: 8
                    font.bold: true
                    color: TdxTheme.brandInk
                }
            }
        }
    }
}
