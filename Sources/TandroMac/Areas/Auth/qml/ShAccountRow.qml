import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth

// One row of the switch-account list: avatar, name and address, a check mark on the signed-in
// account and, while the pointer is over another account, a control that removes it. The menu
// runs its own actions on picked and removeClicked.
Item {
    id: root

    // {email, name, avatarUrl}
    required property var account
    required property bool current

    signal picked
    signal removeClicked

    readonly property shAccountRowSizes m: ShAccountLook.row
    readonly property string display: ShAccountLook.displayText(account.name, account.email)
    readonly property bool over: hover.hovered

    implicitWidth: button.implicitWidth
    implicitHeight: m.height

    HoverHandler {
        id: hover
    }

    T.AbstractButton {
        id: button
        objectName: "accountPick:" + root.account.email
        anchors.fill: parent
        padding: 0
        leftPadding: root.m.padLeading
        rightPadding: root.m.padTrailing
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        ToolTip.text: ShAccountLook.rowTip(root.account.email, root.current)
        ToolTip.visible: root.over && Window.window !== null
        ToolTip.delay: 600
        Accessible.role: Accessible.Button
        Accessible.name: ShAccountLook.rowLabel(root.display, root.account.email, root.current)
        onClicked: root.picked()

        background: Rectangle {
            color: ShAccountLook.rowFill(root.over)
        }

        contentItem: RowLayout {
            spacing: 0

            Item {
                Layout.preferredWidth: root.m.avatar
                Layout.preferredHeight: root.m.avatar
                ShRoundFill {
                    anchors.fill: parent
                    radius: root.m.avatarRadius
                    gradient: TdxTheme.AvatarGrad
                }
                Text {
                    anchors.centerIn: parent
                    text: ShAccountLook.initial(root.display)
                    font: TdxTheme.font(root.m.initialSize, Font.DemiBold)
                    color: ShAccountLook.initialInk()
                }
                ShAvatarPicture {
                    anchors.fill: parent
                    radius: root.m.avatarRadius
                    source: ShAccountLook.avatarSource(root.account.avatarUrl)
                }
            }

            Column {
                Layout.fillWidth: true
                Layout.leftMargin: root.m.textLeading
                Layout.rightMargin: root.m.textTrailing
                Text {
                    width: parent.width
                    text: root.display
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: TdxTheme.font(root.m.nameSize, Font.Bold)
                    color: ShAccountLook.ink(root.over)
                }
                Text {
                    width: parent.width
                    visible: ShAccountLook.showsEmail(root.display, root.account.email)
                    text: root.account.email
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: TdxTheme.font(root.m.emailSize)
                    color: ShAccountLook.emailInk(root.over)
                }
            }

            Item {
                Layout.preferredWidth: root.m.trailingBox
                Layout.preferredHeight: root.m.trailingBox
            }
        }
    }

    ShSymbol {
        anchors.right: parent.right
        anchors.rightMargin: root.m.trailingInset
        anchors.verticalCenter: parent.verticalCenter
        visible: root.current
        name: "checkmark.circle.fill"
        size: root.m.checkSize
        color: ShAccountLook.checkInk(root.over)
    }

    ShVeilButtonStyle {
        anchors.right: parent.right
        anchors.rightMargin: root.m.trailingInset
        anchors.verticalCenter: parent.verticalCenter
        width: root.m.trailingBox
        height: root.m.trailingBox
        visible: !root.current && root.over
        radius: root.m.removeRadius
        veil: ShAccountLook.removeInk()
        pressedVeil: null
        hover: root.m.removeHover
        press: root.m.removePress
        disabledOpacity: root.m.disabledOpacity
        ToolTip.text: ShAccountLook.removeTip
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        Accessible.role: Accessible.Button
        Accessible.name: ShAccountLook.removeLabel(root.display)
        onClicked: root.removeClicked()
        contentItem: Item {
            ShSymbol {
                anchors.centerIn: parent
                name: "xmark"
                size: root.m.removeSize
                color: ShAccountLook.removeInk()
            }
        }
    }
}
