import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// An effect tile with the engine's thumbnail, or the effect's name until the picture exists.
T.RadioButton {
    id: tile
    // One of a row of choices: read as a radio button and its state. It follows `chosen`;
    // a click that checks it hands the choice on and follows again.
    autoExclusive: false
    checked: chosen
    onToggled: checked = Qt.binding(() => chosen)

    required property string kind
    required property string itemId
    property int rgb: 0
    // Transparent thumbnails show their plate only under the pointer.
    property bool clearFace: false
    property bool chosen: false

    implicitWidth: 66
    implicitHeight: 60
    activeFocusOnTab: true
    hoverEnabled: true
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Accessible.name: text
    ToolTip.visible: hovered
    ToolTip.text: text

    contentItem: Item {
        Item {
            anchors.centerIn: parent
            width: 56
            height: 56
            Rectangle {
                anchors.centerIn: parent
                width: 48
                height: 48
                radius: 10
                visible: !(tile.clearFace && art.hasPicture) || tile.hovered
                color: tile.clearFace && art.hasPicture ? TdxRoles.stButtonFill
                                                        : TdxRoles.stArtTileFill
            }
            StFxArt {
                id: art
                objectName: "art"
                anchors.centerIn: parent
                width: 48
                height: 48
                kind: tile.kind
                itemId: tile.itemId
                rgb: tile.rgb
                studio: StVideoStudio
            }
            StText {
                anchors.centerIn: parent
                visible: !art.hasPicture
                width: 44
                horizontalAlignment: Text.AlignHCenter
                text: tile.text
                size: 9
                wrap: true
                maximumLineCount: 3
                fontSizeMode: Text.Fit
                minimumPixelSize: 6
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "transparent"
                border.width: 2
                border.color: tile.chosen ? TdxRoles.pageAccent : "transparent"
            }
            StFocusRing { on: tile.activeFocus; ring: 11 }
        }
    }
}
