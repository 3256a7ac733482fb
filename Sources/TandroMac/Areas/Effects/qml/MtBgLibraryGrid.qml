import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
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

    MtBgLibraryModel { id: library }
    Component.onCompleted: library.shown()

    // A fixed row per section and a count of tiles in each: a picture that arrives, or a choice,
    // updates the tiles in place, so a click under way is never lost to a tile made anew.
    Repeater {
        model: 4
        delegate: Column {
            id: section
            required property int index
            readonly property var modelData: {
                const all = library.sections;
                for (let i = 0; i < all.length; ++i) {
                    if (all[i].section === section.index)
                        return all[i];
                }
                return null;
            }
            visible: modelData !== null
            spacing: 0
            Item { width: 1; height: 10 }
            Text {
                x: 2
                objectName: section.modelData ? "bgSection:" + section.modelData.title : ""
                text: section.modelData ? section.modelData.title : ""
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
                    model: section.modelData ? section.modelData.tiles.length : 0
                    delegate: Item {
                        id: tile
                        required property int index
                        readonly property var modelData: section.modelData && index < section.modelData.tiles.length
                                                         ? section.modelData.tiles[index] : ({ id: "", name: "", file: "", selected: false })
                        objectName: "bgLib:" + modelData.id
                        width: 134
                        height: 74
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.name
                        Accessible.onPressAction: library.choose(modelData.id)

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
                                source: tile.modelData.file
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
                            border.color: tile.modelData.selected ? TdxTheme.brand : "transparent"
                        }
                        MouseArea {
                            id: hit
                            width: 119
                            height: 74
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: library.choose(tile.modelData.id)
                        }
                        ToolTip.visible: hit.containsMouse && Window.window !== null
                        ToolTip.text: modelData.name
                        ToolTip.delay: 600
                    }
                }
            }
        }
    }
}
