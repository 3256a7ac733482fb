import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// Share screen: viewing others' shares, sharing my own, the share button and frame rate.
StPage {
    id: page

    property bool showAdvanced: false
    readonly property var rates: [1, 2, 4, 6, 8, 10, 15, 20, 25, 30]

    StSection { title: "When others share"; anchor: "others" }
    StCard {
        StSubHeading { text: "Window size when viewing a shared screen" }
        StRadioGroup {
            items: ["Maintain current size", "Enter into fullscreen"]
            selected: ShareSettings.viewFullScreen ? 1 : 0
            onChosen: index => ShareSettings.viewFullScreen = index === 1
        }
        StKeyToggleRow {
            label: "Scale-to-fit content"
            help: "Automatically scale the shared screen to fit the size of the window."
            switches: Switches.share
            field: "scaleToFit"
        }
        StKeyToggleRow {
            label: "See shared content in side-by-side mode"
            help: "View shared content directly to the left of participants' videos."
            switches: Switches.share
            field: "sideBySide"
        }
    }

    StSection { title: "When I share"; anchor: "mine" }
    StCard {
        StKeyToggleRow { label: "Show green border around my shared content"; switches: Switches.share; field: "greenBorder" }
        StKeyToggleRow {
            id: own
            label: "Show my Tandro Application and meeting windows"
            help: "When you share your entire desktop, others will see your Tandro app and meeting windows if they are open."
            switches: Switches.share
            field: "showOwnWindows"
        }
        StCheckBox {
            visible: own.isOn
            text: "Include sharing toolbar, annotation toolbar, and meeting notifications"
            isOn: ShareSettings.showOwnChrome
            onFlip: on => ShareSettings.showOwnChrome = on
        }
    }

    StSection { title: "Share button behavior"; anchor: "button" }
    StCard {
        StSubHeading { text: "Share button behavior in meetings" }
        StRadioGroup {
            items: ["Preview available content", "Share entire desktop"]
            selected: ShareSettings.askBeforeTakeover ? 1 : 0
            onChosen: index => ShareSettings.askBeforeTakeover = index === 1
        }
    }

    StSmallButton {
        objectName: "advanced"
        text: "Advanced"
        onClicked: page.showAdvanced = true
    }

    Popup {
        id: sheet
        objectName: "advancedSheet"
        visible: page.showAdvanced
        onClosed: page.showAdvanced = false
        modal: true
        // Takes the keyboard, so Escape closes the sheet and not the Settings window under it.
        focus: true
        x: 40
        y: 80
        width: 460
        padding: 20
        background: Rectangle { radius: 10; color: TdxRoles.panelFill; border.color: TdxRoles.panelEdge }

        readonly property bool limit: ShareSettings.limitFps
        readonly property int rate: {
            const i = page.rates.indexOf(ShareSettings.limitFpsValue)
            return i >= 0 ? i : 5
        }

        contentItem: Column {
            spacing: 12
            StText { text: "Advanced"; size: 20; font.weight: Font.DemiBold }
            Row {
                spacing: 8
                StCheckBox {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Limit your screen share to"
                    isOn: sheet.limit
                    onFlip: on => ShareSettings.limitFps = on
                }
                StDropdown {
                    width: 76
                    label: "Frames per second"
                    items: page.rates.map(r => String(r))
                    selected: sheet.rate
                    enabled: sheet.limit
                    onChosen: index => ShareSettings.limitFpsValue = page.rates[index]
                }
                StText { anchors.verticalCenter: parent.verticalCenter; text: "frames-per-second" }
            }
            StHelp { width: 420; text: "These settings apply the next time you share your screen." }
            StSmallButton { text: "Close"; onClicked: page.showAdvanced = false }
        }
    }
}
