import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Core
import Tandro.Effects

// The background library's pictures as tiles, by section; a click makes one the camera
// background. The built-ins come first; library pictures join as their files arrive, and a
// section without any shows nothing.
Column {
    id: grid
    property bool dark: false
    property int columns: 4
    readonly property int cols: Math.max(columns, 1)
    readonly property alias model: library

    spacing: 0
    objectName: "bgLibraryGrid"

    MtBgLibraryModel { id: library; settings: SettingsStore }
    Component.onCompleted: library.shown()

    // Sections and tiles keyed by their ids: a picture that arrives, or a choice, updates the
    // tiles in place, so a click under way is never lost to a tile made anew.
    Repeater {
        model: library.sections
        delegate: Column {
            id: section
            required property string title
            required property QtObject tiles
            spacing: 0
            Item { width: 1; height: 10 }
            Text {
                x: 2
                objectName: "bgSection:" + section.title
                text: section.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: TdxRoles.pageInk
            }
            Item { width: 1; height: 6 }
            Grid {
                columns: grid.cols
                columnSpacing: 0
                rowSpacing: 6
                Repeater {
                    model: section.tiles
                    delegate: Item {
                        id: tile
                        required property string tileId
                        required property string name
                        required property string file
                        required property bool selected
                        objectName: "bgLib:" + tile.tileId
                        width: 134
                        height: 74
                        Accessible.role: Accessible.Button
                        Accessible.name: tile.name
                        Accessible.onPressAction: library.choose(tile.tileId)

                        Rectangle {
                            x: 4
                            y: 4
                            width: 111
                            height: 66
                            radius: 7
                            color: TdxRoles.mtPictureBack
                            clip: true
                            Image {
                                anchors.fill: parent
                                source: tile.file
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                sourceSize.width: 222
                                sourceSize.height: 132
                                visible: status === Image.Ready
                            }
                        }
                        Rectangle {
                            objectName: "bgRing"
                            width: 119
                            height: 74
                            radius: 10
                            color: "transparent"
                            border.width: 2
                            border.color: tile.selected ? TdxTheme.brand : "transparent"
                        }
                        MouseArea {
                            id: hit
                            width: 119
                            height: 74
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: library.choose(tile.tileId)
                        }
                        ToolTip.visible: hit.containsMouse && Window.window !== null
                        ToolTip.text: tile.name
                        ToolTip.delay: 600
                    }
                }
            }
        }
    }
}
