import QtQuick
import QtQuick.Layouts
import Tandro.ShellKit
import Tandro.Pages

// Every control of the shell kit and the page kit with sample values, for the offscreen
// screenshots in light and dark mode. A test fixture, not a view of the app.
Rectangle {
    id: gallery

    // set by the test: every symbol name of the icon set
    required property var symbolNames

    width: 1180
    height: 860
    color: PgPal.c(0xFFFFFE)

    component Caption: Text {
        font: TdxTheme.font(11, Font.DemiBold)
        color: TdxTheme.mode(0x6E7680)
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 24

        // Shell kit
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 380
            spacing: 10

            Caption { text: "Chrome and header buttons" }
            ShRoundFill {
                Layout.fillWidth: true
                implicitHeight: TdxTheme.titleBarHeight
                color: TdxTheme.chrome
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    spacing: 6
                    ShLogoView { size: 32 }
                    Text {
                        text: "Tandro"
                        font: TdxTheme.font(15, Font.DemiBold)
                        color: TdxTheme.chromeIsLight ? TdxTheme.chromeInkLight : TdxTheme.brandInk
                    }
                    Item { Layout.fillWidth: true }
                    Repeater {
                        model: [0xE721, 0xE713, 0xE80F]
                        delegate: ShHeaderIconButton {
                            required property int modelData
                            width: TdxTheme.headerIcon
                            height: TdxTheme.headerIcon
                            radius: TdxTheme.headerIconRadius
                            glyph: modelData
                            glyphSize: 15
                            color: TdxTheme.chromeIsLight ? TdxTheme.chromeInkLight : TdxTheme.brandInk
                            chrome: true
                            tip: "Header"
                        }
                    }
                    Item { implicitWidth: 4 }
                }
            }
            RowLayout {
                spacing: 8
                ShHeaderIconButton {
                    width: 28; height: 28; radius: 6; glyph: 0xE710; glyphSize: 14
                    color: TdxTheme.mutedInk; chrome: false; tip: "Add"
                }
                ShHeaderIconButton {
                    width: 28; height: 28; radius: 6; glyph: 0xE74D; glyphSize: 14
                    color: TdxTheme.mutedInk; chrome: false; tip: "Delete"; enabled: false
                }
                ShLogoView { size: 48 }
                ShPrimaryLabel {
                    text: "Join"; fontSize: 14; weight: Font.DemiBold; radius: TdxTheme.primaryRadius
                    padH: 22; padV: 9; fixedWidth: null; fixedHeight: null
                }
                ShOutlineLabel {
                    text: "Cancel"; fontSize: 14; weight: Font.Medium; radius: TdxTheme.outlineRadius
                    padH: 18; padV: 9; fixedWidth: 96; fixedHeight: 36
                    fill: TdxTheme.mode(0xFFFFFE); ink: TdxTheme.primaryInk
                    edge: TdxTheme.mode(0xD9DCE1); edgeWidth: 1
                }
            }

            Caption { text: "Message bars" }
            ShInfoBar {
                Layout.fillWidth: true
                message: "Your recording is being processed."
                severity: ShSeverity.Informational
                closable: true
            }
            ShInfoBar {
                Layout.fillWidth: true
                message: "Your camera is used by another app."
                severity: ShSeverity.Warning
                closable: false
            }
            ShInfoBar {
                Layout.fillWidth: true
                message: "The meeting could not be started because the server did not answer in time. Try again in a moment."
                severity: ShSeverity.Error
                closable: true
            }
            ShInfoBar {
                Layout.fillWidth: true
                message: "Saved."
                severity: ShSeverity.Success
                closable: false
            }
            ShWarnCard {
                Layout.fillWidth: true
                text: "Recording is off for this meeting. Ask the host to turn it on."
                ink: TdxTheme.primaryInk
            }

            Caption { text: "Check box and menu rows" }
            RowLayout {
                spacing: 16
                ShCheckBox { label: "Keep me signed in"; isOn: true; fontSize: 13; minHeight: 28 }
                ShCheckBox { label: "Mute on join"; isOn: false; fontSize: 13; minHeight: 28 }
            }
            ShRoundFill {
                Layout.fillWidth: true
                implicitHeight: rows.implicitHeight + 8
                radius: 8
                color: TdxTheme.mode(0xFFFFFE)
                edge: TdxTheme.mode(0xDFE3E8)
                edgeWidth: 1
                Column {
                    id: rows
                    y: 4
                    width: parent.width
                    ShMenuRow { width: parent.width; text: "Available"; dot: TdxTheme.rgb(0x2E9A57); trailingGlyph: null; trailingText: null }
                    ShMenuRow { width: parent.width; text: "Help centre"; dot: null; trailingGlyph: 0xE8A7; trailingText: null }
                    ShMenuRow { width: parent.width; text: "Keyboard shortcuts"; dot: null; trailingGlyph: null; trailingText: "Ctrl+/" }
                    ShMenuRow { width: parent.width; text: "Sign out"; dot: null; trailingGlyph: 0xE76C; trailingText: null; enabled: false }
                }
            }

            Caption { text: "Icon set" }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: gallery.symbolNames
                    delegate: ShSymbol {
                        required property string modelData
                        name: modelData
                        size: 16
                        color: TdxTheme.primaryInk
                    }
                }
            }
        }

        // Page kit
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 300
            spacing: 10

            Caption { text: "Text weights" }
            RowLayout {
                spacing: 10
                PgText { text: "Regular"; size: 14; color: TdxRoles.pageInk; weight: 400 }
                PgText { text: "Medium"; size: 14; color: TdxRoles.pageInk; weight: 500 }
                PgText { text: "Semibold"; size: 14; color: TdxRoles.pageInk; weight: 600 }
                PgText { text: "Bold"; size: 14; color: TdxRoles.pageInk; weight: 700 }
            }
            Caption { text: "Icons, switches, buttons" }
            RowLayout {
                spacing: 10
                PgIcon { glyph: 0xE8BD; size: 16; color: TdxRoles.pageAccent }
                PgIcon { glyph: 0xE787; size: 16; color: TdxRoles.pageInk }
                PgIcon { glyph: 0xE735; size: 16; color: TdxRoles.contactStarMark }
                PgIcon { glyph: 0x1234; size: 16; color: TdxRoles.pageHintInk }
                PgSwitch { isOn: true }
                PgSwitch { isOn: false }
            }
            RowLayout {
                spacing: 10
                PgFlatStyle {
                    radius: 4; fill: PgPal.c(0xF1F2F5)
                    contentItem: PgText { text: "Flat"; size: 13; color: TdxRoles.pageInk; weight: 500; padding: 8 }
                }
                PgFlatStyle {
                    radius: 4; fill: PgPal.c(0xF1F2F5); enabled: false
                    contentItem: PgText { text: "Disabled"; size: 13; color: TdxRoles.pageInk; weight: 500; padding: 8 }
                }
                PgPrimaryStyle { text: "Schedule" }
            }
            Caption { text: "Avatars" }
            RowLayout {
                spacing: 8
                PgAvatar { name: "Maya Lindqvist"; size: 36 }
                PgAvatar { name: "daniel okafor"; size: 36 }
                PgAvatar { name: "Priya"; size: 36 }
                PgAvatar { name: ""; size: 36 }
                PgAvatar { name: "Tom Becker"; size: 24 }
            }
            Caption { text: "Menu list" }
            Item {
                implicitWidth: 220
                implicitHeight: menu.implicitHeight
                PgMenuList {
                    id: menu
                    width: 220
                    icons: true
                    entries: [
                        { id: 1, title: "Open" },
                        { id: 2, title: "Rename" },
                        { id: 3, title: "Sort by date", checked: true },
                        { id: 4, title: "Sort by name", checked: false },
                        { id: 5, separator: true },
                        { id: 6, title: "Move to trash", danger: true }
                    ]
                }
                PgFocusRing {
                    x: 4; y: 36; width: 212; height: 32; radius: 4; on: true
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 10
            Caption { text: "Mini month" }
            PgMiniMonth {
                calY: 2026
                calM: 2
                selY: 2026
                selM: 3
                selD: 4
                minDate: new Date(2026, 1, 10)
            }
            Caption { text: "Gradients" }
            Flow {
                Layout.preferredWidth: 252
                spacing: 6
                Repeater {
                    model: [TdxTheme.BrandGradPrimary, TdxTheme.TileGradSchedule, TdxTheme.TileGradShare,
                        TdxTheme.TileGradBoard, TdxTheme.NewMeeting, TdxTheme.Clock, TdxTheme.HomeMesh,
                        TdxTheme.WelcomeCard]
                    delegate: ShRoundFill {
                        required property int modelData
                        width: 56; height: 40; radius: 10; gradient: modelData
                    }
                }
            }
        }
    }
}
