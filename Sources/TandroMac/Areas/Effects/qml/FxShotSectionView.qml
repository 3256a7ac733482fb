import QtQuick
import Tandro.Effects

// One section of the effects gallery: its title and its rows of labelled tiles.
Column {
    id: section
    required property string title
    required property real tileW
    required property real tileH
    required property var rows
    required property FxShotModel pageModel

    spacing: 6

    Text {
        text: section.title
        color: "white"
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }
    Repeater {
        model: section.rows
        Row {
            required property var modelData
            spacing: 8
            Repeater {
                model: parent.modelData
                Column {
                    required property var modelData
                    spacing: 2
                    Rectangle {
                        width: section.tileW
                        height: section.tileH
                        radius: 6
                        color: section.pageModel.tileColor
                        clip: true
                        Image {
                            anchors.fill: parent
                            visible: modelData.source !== ""
                            source: modelData.source
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                        }
                        Text {
                            visible: modelData.source === ""
                            anchors.centerIn: parent
                            text: "not drawn"
                            color: section.pageModel.missingColor
                            font.pixelSize: 11
                        }
                    }
                    Text {
                        width: section.tileW
                        text: modelData.title
                        color: section.pageModel.captionColor
                        font.pixelSize: 11
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
