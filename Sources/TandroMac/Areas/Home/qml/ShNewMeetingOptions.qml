import QtQuick
import QtQuick.Controls
import Tandro.ShellKit

// How the next instant meeting starts: with video or not, in the personal meeting room or a new
// one; and, once the room is known, its ID with a menu to copy its link, ID or invitation.
Rectangle {
    id: root

    required property var home
    readonly property bool dark: ShThemeState.dark

    implicitWidth: Math.max(263, pmiBox.implicitWidth + 28)
    implicitHeight: column.implicitHeight + 8
    color: TdxTheme.raised

    Column {
        id: column
        y: 4
        width: parent.width

        ShCheckBox {
            objectName: "optVideo"
            x: 14
            width: parent.width - 28
            label: "Start with video"
            isOn: root.home.startWithVideo
            fontSize: 13.5
            minHeight: 45
            onFlip: (on) => {
                root.home.startWithVideo = on
                root.home.saveDevicePrefs()
            }
        }
        Rectangle { width: parent.width; height: 1; color: TdxRoles.pageDivider }
        Item { width: 1; height: 2 }
        ShCheckBox {
            id: pmiBox
            objectName: "optPmi"
            x: 14
            width: parent.width - 28
            label: "Use my personal meeting ID (PMI)"
            isOn: root.home.usePmi
            fontSize: 13.5
            minHeight: 40
            onFlip: (on) => {
                root.home.usePmi = on
                root.home.saveDevicePrefs()
            }
        }
        Item {
            visible: root.home.hasPmi
            width: parent.width
            height: visible ? 40 : 0
            ShVeilButtonStyle {
                id: pmiButton
                x: 46
                anchors.verticalCenter: parent.verticalCenter
                radius: 6
                veil: root.dark ? "white" : "black"
                pressedVeil: null
                hover: 0.07
                press: 0.14
                disabledOpacity: 0.4
                Accessible.name: "Personal meeting ID " + (root.home.pmi.idFormatted || "")
                onClicked: pmiMenu.open()
                contentItem: Text {
                    padding: 4
                    text: root.home.pmi.idFormatted || ""
                    font: TdxTheme.font(13.5)
                    color: TdxTheme.primaryInk
                }
                ShMenu {
                    id: pmiMenu
                    y: pmiButton.height
                    ShMenuItem {
                        label: "Copy meeting link"
                        onTriggered: root.home.copy(root.home.inviteClip(root.home.pmi.joinUrl, root.home.pmi.idFormatted,
                                                                         root.home.pmi.passcode), "")
                    }
                    ShMenuItem { label: "Copy ID"; onTriggered: root.home.copy(root.home.pmi.idFormatted, "") }
                    ShMenuItem { label: "Copy invitation"; onTriggered: root.home.copy(root.home.pmi.invite, "") }
                }
            }
        }
    }
}
