import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// The studio looks: an eyebrow shape and colour, a moustache or beard and its colour, and a lip
// colour with its opacity. Each choice is stored at once; the engine follows the settings.
Column {
    id: editor

    required property int stamp
    readonly property bool lipOn: stamp >= 0 && StVideoStudio.lipOn()

    spacing: 0
    width: 528

    Repeater {
        model: [{ part: StVideoStudio.Eyebrows, kind: StVideoStudio.Brows, thumb: "brow", label: "Eyebrows" },
                { part: StVideoStudio.Moustache, kind: StVideoStudio.Moustaches, thumb: "moustache", label: "Moustache & beard" }]
        delegate: Column {
            id: block
            required property var modelData
            readonly property int shape: editor.stamp >= 0 ? StVideoStudio.shape(modelData.part) : -1
            readonly property int colour: editor.stamp >= 0 ? StVideoStudio.shapeRgb(modelData.part) : 0

            spacing: 0
            StText { topPadding: 6; bottomPadding: 8; text: block.modelData.label }
            StVideoGrid {
                unavailable: StVideoStudio.unavailable(block.modelData.kind)
                StFxTile {
                    objectName: block.modelData.thumb + ":none"
                    text: "None"
                    showNone: true
                    fill: TdxRoles.stPreviewBack
                    chosen: block.shape === -1
                    onClicked: StVideoStudio.chooseShape(block.modelData.part, -1)
                }
                Repeater {
                    model: StVideoStudio.items(block.modelData.kind)
                    delegate: StFxArtTile {
                        required property int index
                        required property var modelData
                        objectName: block.modelData.thumb + ":" + index
                        kind: block.modelData.thumb
                        itemId: String(index)
                        text: modelData.name
                        rgb: block.colour
                        chosen: block.shape === index
                        onClicked: StVideoStudio.chooseShape(block.modelData.part, index)
                    }
                }
            }
            Row {
                visible: block.shape >= 0
                leftPadding: 2
                bottomPadding: 10
                spacing: 4
                Repeater {
                    model: StVideoStudio.hairColours()
                    delegate: StFxSwatch {
                        required property var modelData
                        objectName: block.modelData.thumb + "Colour:" + modelData.name
                        text: modelData.name
                        rgb: modelData.rgb
                        chosen: block.colour === modelData.rgb
                        onClicked: StVideoStudio.chooseShapeRgb(block.modelData.part, modelData.rgb)
                    }
                }
            }
        }
    }

    StText { topPadding: 6; bottomPadding: 8; text: "Lip color" }
    Row {
        leftPadding: 2
        bottomPadding: 4
        spacing: 4
        StFxSwatch {
            objectName: "lip:none"
            text: "None"
            none: true
            chosen: !editor.lipOn
            onClicked: StVideoStudio.lipOff()
        }
        Repeater {
            model: StVideoStudio.lipColours()
            delegate: StFxSwatch {
                required property var modelData
                objectName: "lip:" + modelData.name
                text: modelData.name
                rgb: modelData.rgb
                chosen: editor.lipOn && editor.stamp >= 0 && StVideoStudio.lipRgb() === modelData.rgb
                onClicked: StVideoStudio.chooseLip(modelData.rgb)
            }
        }
    }
    Row {
        visible: editor.lipOn
        topPadding: 4
        bottomPadding: 8
        spacing: 10
        StText { anchors.verticalCenter: parent.verticalCenter; text: "Opacity"; size: 13 }
        StSlider {
            objectName: "lipAlpha"
            anchors.verticalCenter: parent.verticalCenter
            width: 250
            from: 0
            to: 100
            value: editor.stamp >= 0 ? StVideoStudio.lipAlpha() : 0
            label: "Lip color opacity"
            onPicked: v => StVideoStudio.setLipAlpha(v)
        }
    }
}
