import QtQuick
import Tandro.Core
import Tandro.Settings
import Tandro.ShellKit

// Touch-up, low light, portrait lighting and auto-framing of the user's own video.
StCard {
    id: card

    readonly property bool touchUp: VideoSettings.touchUp
    readonly property bool lowLight: VideoSettings.lowLight
    readonly property bool manual: VideoSettings.manualLowLight

    anchor: "appearanceCard"
    StToggleRow {
        label: "Touch up my appearance"
        isOn: card.touchUp
        onToggled: on => VideoSettings.touchUp = on
    }
    StLevelRow {
        visible: card.touchUp
        sliderName: "touchUpLevel"
        value: VideoSettings.touchUpLevel
        label: "Touch up my appearance"
        onPicked: v => StVideo.setTouchUpLevel(v)
    }
    StToggleRow {
        label: "Adjust for low light"
        isOn: card.lowLight
        onToggled: on => VideoSettings.lowLight = on
    }
    StDropdown {
        visible: card.lowLight
        width: 280
        items: ["Auto", "Manual"]
        selected: card.manual ? 1 : 0
        label: "Adjust for low light"
        onChosen: i => VideoSettings.manualLowLight = i === 1
    }
    StLevelRow {
        visible: card.lowLight && card.manual
        sliderName: "lowLightLevel"
        value: VideoSettings.lowLightLevel
        label: "Adjust for low light"
        onPicked: v => StVideo.setLowLightLevel(v)
    }
    StKeyToggleRow {
        label: "Portrait lighting"
        info: "Dims your background and brightens your face so you stand out."
        switches: Switches.camera
        field: "portraitLight"
    }
    StKeyToggleRow {
        label: "Auto-framing"
        info: "Automatically keeps you centered in the frame."
        switches: Switches.camera
        field: "autoFraming"
    }

    // A level from 0 to 100 between its two ends' words.
    component StLevelRow: Row {
        id: row
        property alias sliderName: slider.objectName
        property alias value: slider.value
        property alias label: slider.label
        signal picked(real v)
        width: parent ? parent.width - 4 : 0
        spacing: 12
        StText {
            id: low
            anchors.verticalCenter: parent.verticalCenter
            text: "Low"
            size: 13
            color: TdxRoles.pageHintInk
        }
        StSlider {
            id: slider
            width: row.width - low.width - high.width - 2 * row.spacing
            from: 0
            to: 100
            onPicked: v => row.picked(v)
        }
        StText {
            id: high
            anchors.verticalCenter: parent.verticalCenter
            text: "High"
            size: 13
            color: TdxRoles.pageHintInk
        }
    }
}
