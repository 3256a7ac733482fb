import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// Accessibility: chat size, flashing video, GIFs, the look and languages of captions, the
// on-device captions and the screen-reader alerts.
StPage {
    id: page

    readonly property int color: Math.max(0, Math.min(7, CaptionSettings.color))
    readonly property int size: Math.max(14, Math.min(32, CaptionSettings.size))
    readonly property int font: StA11y.fontIndex(CaptionSettings.font)

    StSection { title: "Chat and video"; anchor: "chat" }
    StCard {
        StDropdownRow {
            label: "Chat display size (ctrl+/-)"
            boxWidth: 86
            items: StA11y.scaleItems
            selected: StA11y.scaleIndex(CaptionSettings.chatScale)
            onChosen: i => CaptionSettings.chatScale = StA11y.scales[i]
        }
        StKeyToggleRow { label: "Automatically dim video when flashing images or visual patterns (such as stripes) are detected."; switches: Switches.a11y; field: "autoDim" }
        StKeyToggleRow { label: "Disable GIF Animations"; switches: Switches.a11y; field: "disableGif" }
    }

    StSection { title: "Caption style"; anchor: "captions" }
    StCard {
        StKeyToggleRow { label: "Always show captions when available"; switches: Switches.caption; field: "captionsAlways" }
    }
    StCard {
        StCardTitle { title: "Font size" }
        Row {
            width: parent.width
            spacing: 12
            StText {
                id: smallEnd
                anchors.verticalCenter: parent.verticalCenter
                text: "Small"
                size: 13
                color: TdxRoles.pageHintInk
            }
            StSlider {
                objectName: "captionSize"
                width: parent.width - smallEnd.width - largeEnd.width - 2 * parent.spacing
                from: 14
                to: 32
                value: page.size
                label: "Caption font size"
                onPicked: v => CaptionSettings.size = Math.round(v)
            }
            StText {
                id: largeEnd
                anchors.verticalCenter: parent.verticalCenter
                text: "Large"
                size: 13
                color: TdxRoles.pageHintInk
            }
        }
        StCardTitle { title: "Caption color:" }
        Grid {
            columns: 4
            columnSpacing: 6
            rowSpacing: 14
            Repeater {
                model: 8
                delegate: Rectangle {
                    required property int index
                    objectName: "captionColor" + index
                    width: 65
                    height: 31
                    radius: 7
                    color: "transparent"
                    border.width: index === page.color ? 2 : 0
                    border.color: StC.isDark ? TdxRoles.stFocusLilac : TdxRoles.stBrand
                    Accessible.role: Accessible.Button
                    Accessible.name: StA11y.colorNames[index]
                    Rectangle {
                        anchors.centerIn: parent
                        width: 57
                        height: 23
                        radius: 4
                        color: StA11y.capBack(index)
                        border.color: TdxRoles.panelEdge
                        Text { anchors.centerIn: parent; text: "Aa"; font.pixelSize: 14; color: StA11y.capText(index) }
                    }
                    TapHandler { onTapped: CaptionSettings.color = index }
                }
            }
        }
        StCardTitle { title: "Font type" }
        StDropdown {
            width: 319
            items: StA11y.capFonts
            selected: page.font
            label: "Font type"
            onChosen: i => CaptionSettings.font = StA11y.fontKey(i)
        }
        StHelp {
            visible: !StA11y.fontInstalled(page.font)
            text: StA11y.capFonts[page.font] + " is not installed on this computer, so captions use the system font."
        }
        StCardTitle { title: "Position" }
        StDropdown {
            width: 319
            items: ["Pin to Bottom", "Pop out overlay"]
            selected: CaptionSettings.poppedOut ? 1 : 0
            label: "Caption position"
            onChosen: i => CaptionSettings.poppedOut = i === 1
        }
        Rectangle {
            objectName: "captionPreview"
            width: parent.width
            height: Math.max(198, preview.implicitHeight + 16)
            radius: 8
            color: StA11y.capBack(page.color)
            border.color: TdxRoles.stArtEdge
            Accessible.name: "Caption preview"
            Column {
                id: preview
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 6
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Closed captioning will look like this"
                    color: StA11y.capText(page.color)
                    font.pixelSize: page.size
                    font.family: StA11y.previewFamily(page.font)
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Translations will look like this"
                    color: StA11y.translationInk(page.color)
                    font.pixelSize: page.size
                    font.family: StA11y.previewFamily(page.font)
                }
            }
        }
    }
    StCard {
        StCaptionRead { id: reading; app: AppState }
        StDropdownRow {
            objectName: "readCaptionsIn"
            label: "Read captions in"
            boxWidth: 220
            enabled: reading.rowEnabled
            opacity: enabled ? 1 : 0.45
            help: reading.help
            items: StCaptionLanguages.readLabels
            selected: reading.shown >= 0 && reading.shown < items.length ? reading.shown : 0
            onChosen: i => reading.choose(i)
        }
    }
    StCard {
        StDropdownRow {
            label: "I speak"
            boxWidth: 220
            help: "The language you speak in meetings. Captions of your voice are written in it. Detect automatically lets the caption service guess."
            items: StCaptionLanguages.speakLabels
            selected: StCaptionLanguages.speakIndex(CaptionSettings.speakLanguage)
            onChosen: i => CaptionSettings.speakLanguage = StCaptionLanguages.speakCode(i)
        }
        StHelp { text: "Tandro recognises your speech on this computer with its own speech model (below), in the language you speak." }
    }

    StSection { title: "On-device captions"; anchor: "localcaptions" }
    StA11yLocalCaptions {}

    Item {
        width: parent.width
        height: alertsHead.height
        StSection { id: alertsHead; title: "Screen reader alerts"; anchor: "alerts"; width: 300 }
        StLinkButton {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Restore"
            onClicked: StA11y.restoreAlerts()
        }
    }
    StA11yAlerts { title: "In meeting"; kind: 0 }
    StA11yAlerts { title: "Chat received"; kind: 1 }
    StA11yAlerts { title: "Meeting permissions"; kind: 2 }
}
