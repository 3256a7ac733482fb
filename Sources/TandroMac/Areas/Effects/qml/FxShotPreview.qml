import QtQuick
import Tandro.Core
import Tandro.Effects

// The effects preview gallery: one page of effects drawn on the sample face, or the self-test
// report. The page has no controls; it is looked at or captured.
Rectangle {
    id: page
    required property string kind

    color: shots.pageColor
    Component.onCompleted: shots.load(page.kind)

    FxShotModel {
        id: shots
        settings: SettingsStore
    }

    Text {
        visible: shots.known.indexOf(page.kind) < 0
        x: 24
        y: 24
        text: "Unknown effects picture: " + page.kind
        color: "white"
        font.pixelSize: 15
    }

    Column {
        visible: page.kind === "selftest"
        x: 20
        y: 18
        spacing: 8

        Text {
            text: "Effects self-test"
            color: "white"
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        Text {
            visible: shots.text === ""
            text: "Running: every effect is drawn once on the sample face…"
            color: shots.noteColor
            font.pixelSize: 13
        }
        Row {
            spacing: 18
            Repeater {
                model: shots.text === "" ? [] : shots.reportColumns()
                Text {
                    required property string modelData
                    text: modelData
                    color: shots.reportColor
                    font.family: "monospace"
                    // 9.5 pixels; pixel sizes are whole numbers.
                    font.pointSize: 7.125
                    lineHeight: 1.5
                }
            }
        }
    }

    Column {
        visible: page.kind !== "selftest" && shots.known.indexOf(page.kind) >= 0
        x: 24
        y: 18
        spacing: 10

        Repeater {
            model: shots
            FxShotSectionView {
                pageModel: shots
            }
        }
        Text {
            visible: shots.busy
            text: "Drawing…"
            color: shots.noteColor
            font.pixelSize: 13
        }
    }
}
