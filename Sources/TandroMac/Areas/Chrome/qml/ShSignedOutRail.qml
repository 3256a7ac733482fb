import QtQuick
import Tandro.ShellKit
import Tandro.Auth
import Tandro.Chrome

// The rail while nobody is signed in: Home, the page entries that lead to sign-in, and
// Settings. On the landing it keeps its fixed light colours.
Item {
    id: rail

    required property bool light

    readonly property color ink: ShChromeLook.signedOut(ShChromeLook.OutInk, light)
    readonly property color selectedFill: ShChromeLook.signedOut(ShChromeLook.OutSelectedFill, light)
    readonly property var tabs: [
        {glyph: 0xE714, label: qsTr("Meetings")},
        {glyph: 0xE8BD, label: qsTr("Chat")},
        {glyph: 0xE9D5, label: qsTr("Tasks")},
        {glyph: 0xE8B2, label: qsTr("Recordings")},
        {glyph: 0xEDC6, label: qsTr("Whiteboards")},
        {glyph: 0xE712, label: qsTr("More")}
    ]

    implicitWidth: TdxTheme.railWidth

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2

        ShVeilButton {
            id: home
            objectName: "outHome"
            radius: 20
            veil: ShChromeLook.signedOut(ShChromeLook.OutHomeHover, rail.light)
            pressedVeil: ShChromeLook.signedOut(ShChromeLook.OutHomePressed, rail.light)
            hover: 1
            press: 1
            disabledOpacity: 0.4
            focusPolicy: Qt.TabFocus
            implicitWidth: TdxTheme.railItemWidth
            implicitHeight: TdxTheme.railItemHeight
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Home")
            Keys.onReturnPressed: clicked()
            onClicked: ShAuthModel.showSignedOut()
            contentItem: Item {
                ShRoundFill {
                    anchors.fill: parent
                    radius: 20
                    color: ShChromeLook.signedOut(ShChromeLook.OutHomeFill, rail.light)
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 5
                    ShIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        code: 0xE80F
                        size: 16.5
                        color: ShChromeLook.signedOut(ShChromeLook.OutHomeIcon, rail.light)
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Home")
                        font: TdxTheme.font(11.5, Font.Bold)
                        color: ShChromeLook.signedOut(ShChromeLook.OutHomeLabel, rail.light)
                    }
                }
                ShRoundFill {
                    x: -6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 4
                    height: 22
                    radius: 2
                    gradient: TdxTheme.BrandGradPrimaryV
                }
            }
        }

        Repeater {
            model: rail.tabs
            ShRailItem {
                required property var modelData
                objectName: "outTab-" + modelData.label
                glyph: modelData.glyph
                label: modelData.label
                selected: false
                ink: rail.ink
                selectedFill: rail.selectedFill
                onActivated: ShAuthModel.signedOutTab(modelData.label)
            }
        }
    }

    ShRailItem {
        objectName: "outSettings"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6.5
        glyph: 0xE713
        label: qsTr("Settings")
        selected: false
        ink: rail.ink
        selectedFill: rail.selectedFill
        why: ShChrome.whyNot(ShChrome.Settings)
        onActivated: ShChrome.open(ShChrome.Settings, "General")
    }
}
