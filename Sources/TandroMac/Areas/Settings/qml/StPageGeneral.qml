import QtQuick
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// General: appearance, the navigation bar, the app, presence and local data.
StPage {
    id: page

    // Every settings change redraws what the page reads.
    property int stamp: 0
    Connections {
        target: SettingsStore
        function onChanged() { page.stamp++ }
    }
    Component.onCompleted: StGeneral.refreshAutoStart()

    ShAlert {
        id: clearAlert
        objectName: "clearDataAlert"
    }

    StSection { title: "Appearance"; anchor: "appearance" }
    StCard {
        StCardTitle { title: "Color mode" }
        Row {
            objectName: "colormode"
            spacing: 11
            Repeater {
                model: StGeneral.modeLabels
                delegate: StTile {
                    id: modeTile
                    required property int index
                    required property string modelData
                    label: modelData
                    kind: "Color mode: "
                    selected: page.stamp >= 0 && StGeneral.modeIndex() === index
                    faceWidth: 139
                    faceHeight: 67
                    ring: 11
                    labelSize: 13
                    onPicked: byKey => StGeneral.chooseMode(index, !byKey)
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: "transparent"
                        border.color: StC.isDark ? TdxRoles.stArtLightFrame : TdxRoles.stArtLightEdge
                        StModePicture { x: 1; y: 1; index: modeTile.index }
                    }
                }
            }
        }
    }
    StCard {
        StCardTitle { title: "Theme"; subtitle: "Apply an accent color when using light mode." }
        Row {
            objectName: "theme"
            spacing: 12
            enabled: !StC.isDark
            opacity: enabled ? 1 : 0.45
            Repeater {
                model: StGeneral.themeLabels
                delegate: StTile {
                    id: themeTile
                    required property int index
                    required property string modelData
                    label: modelData
                    kind: "Theme: "
                    selected: page.stamp >= 0 && StGeneral.themeIndex() === index
                    onPicked: byKey => StGeneral.chooseTheme(index, !byKey)
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: StC.pal(StGeneral.themeChrome[themeTile.index])
                        gradient: themeTile.index === 0 ? split : null
                        Gradient {
                            id: split
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.5; color: TdxRoles.stArtEdge }
                            GradientStop { position: 0.501; color: TdxRoles.stArtLightBar }
                        }
                    }
                }
            }
        }
    }
    StCard {
        StCardTitle { title: "Emoji and reactions skin tone" }
        Row {
            spacing: 4
            Repeater {
                model: StGeneral.toneNames
                delegate: StTile {
                    id: toneTile
                    required property int index
                    required property string modelData
                    label: modelData
                    showLabel: false
                    selected: page.stamp >= 0 && StGeneral.toneIndex() === index
                    faceWidth: 48
                    faceHeight: 48
                    kind: "Skin tone: "
                    onPicked: GeneralSettings.skinTone = index
                    Text {
                        anchors.centerIn: parent
                        font.pixelSize: 28
                        text: "\u{1F44D}" + StGeneral.toneSuffix(toneTile.index)
                    }
                }
            }
        }
    }

    StSection { title: "Navigation bar"; anchor: "navbar" }
    StCard {
        StButtonRow {
            label: "Reset Tandro navigation bar to default order"
            buttonText: "Reset"
            onActivated: StGeneral.resetNavigationBar()
        }
    }

    StSection { title: "Tandro App"; anchor: "app" }
    StCard {
        StToggleRow {
            objectName: "autoStart"
            label: "Auto-start Tandro"
            info: "Tandro starts when you sign in to your computer and waits quietly in the notification area, so meeting reminders and chat notifications reach you."
            isOn: StGeneral.autoStart
            onToggled: on => StGeneral.setAutoStart(on)
        }
        StText { text: "Exit preference" }
        StRadioGroup {
            objectName: "exitpreference"
            items: ["Minimize to notification area", "Close the window to exit Tandro"]
            selected: GeneralSettings.exitToTray ? 0 : 1
            onChosen: index => GeneralSettings.exitToTray = index === 0
        }
        StKeyToggleRow {
            id: viewer
            label: "Enable diagnostic data viewer"
            info: "Shows the diagnostic data Tandro records on this computer (the app log). It stays on this computer and is never uploaded."
            switches: Switches.general
            field: "diagViewer"
        }
        StLinkButton {
            visible: viewer.isOn
            text: "Open diagnostic data viewer"
            onClicked: StGeneral.openDiagnostics()
        }
        StRow {
            label: "Version numbers"
            help: "Version: " + StGeneral.versionText()
        }
    }

    StSection { title: "Presence status"; anchor: "presence" }
    StCard {
        StKeyToggleRow {
            id: away
            label: "Change status to \"Away\" when inactive for:"
            switches: Switches.general
            field: "awayWhenIdle"
        }
        StDropdown {
            objectName: "awayMinutes"
            width: 240
            label: "Inactive time before Away"
            items: StGeneral.awayLabels
            selected: page.stamp >= 0 ? StGeneral.awayIndex() : 3
            enabled: away.isOn
            onChosen: index => StGeneral.chooseAway(index)
        }
    }

    StSection { title: "Apps"; anchor: "appdata" }
    StCard {
        StButtonRow {
            label: "Clear local Tandro App data"
            buttonText: "Clear"
            buttonName: "clearDataButton"
            info: "Removes the recent meeting IDs, the History list and the diagnostic logs stored on this computer. Sign-in and settings are kept."
            onActivated: clearAlert.ask("Clear local app data",
                                        "This removes your recent meeting IDs, the History list and the diagnostic logs stored on this computer. You stay signed in, and your settings, devices and background pictures are kept.",
                                        ["Clear", "Cancel"], index => {
                                            if (index === 0)
                                                StGeneral.clearLocalData()
                                        })
        }
        StHelp {
            readonly property string cleared: GeneralSettings.lastCleared
            visible: cleared !== ""
            text: "Last cleared: " + cleared
        }
    }
}
