import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// Chat: the sidebar's grouping and sections, badges, unread messages and link previews.
StPage {
    id: page

    property bool showBadges: false

    StSection { title: "Left sidebar behavior"; anchor: "sidebar" }
    StCard {
        StCardTitle { title: "Message grouping" }
        StRadioGroup {
            objectName: "chatGrouping"
            items: ["Combine all chats into the Recents folder", "Separate chats, channels, and meeting chats"]
            selected: Switches.chat.grouping !== 0 ? 1 : 0
            onChosen: index => Switches.chat.grouping = index !== 0 ? 1 : 0
        }
    }
    StCard {
        StCardTitle { title: "When opening sections or folders:" }
        StRadioGroup {
            items: ["Open one section at a time", "Open multiple sections simultaneously"]
            selected: Switches.chat.sections !== 0 ? 1 : 0
            onChosen: index => Switches.chat.sections = index !== 0 ? 1 : 0
        }
    }
    StCard {
        StButtonRow {
            label: "Manage badge settings"
            buttonText: "Manage"
            buttonName: "badgesManage"
            onActivated: page.showBadges = true
        }
        StSeparator {}
        StButtonRow {
            label: "Reset left sidebar to default"
            buttonText: "Reset"
            help: "You can drag and drop sidebar items to reorder them."
            onActivated: Switches.chat.reset("sectionOrder")
        }
    }

    StSection { title: "Unread messages"; anchor: "unread" }
    StCard {
        StSubHeading { text: "When viewing unread messages in a channel:" }
        StRadioGroup {
            items: ["Start at the first unread", "Start at the latest unread"]
            selected: Switches.chat.unreadStart !== 0 ? 1 : 0
            onChosen: index => Switches.chat.unreadStart = index !== 0 ? 1 : 0
        }
    }

    StSection { title: "Chat preferences"; anchor: "messages" }
    StCard {
        StKeyToggleRow {
            label: "Show link preview"
            help: "When a message contains a link, show the page's title, description and image under it."
            switches: Switches.chat
            field: "linkPreview"
        }
    }

    Popup {
        objectName: "badgeSheet"
        visible: page.showBadges
        onClosed: page.showBadges = false
        modal: true
        // Takes the keyboard, so Escape closes the sheet and not the Settings window under it.
        focus: true
        x: 40
        y: 80
        width: 380 + 2 * padding
        padding: 24
        background: Rectangle { radius: 10; color: TdxRoles.stWindowFill; border.color: TdxRoles.panelEdge }
        contentItem: Column {
            spacing: 0
            StText { text: "Manage badge settings"; size: 20; font.weight: Font.DemiBold; bottomPadding: 12 }
            StHelp { width: parent.width; text: "Show unread message badges for these sections of the Chat sidebar."; bottomPadding: 8 }
            StKeyToggleRow { label: "Chats"; switches: Switches.chat; field: "badgeChats" }
            StKeyToggleRow { label: "Channels"; switches: Switches.chat; field: "badgeChannels" }
            StKeyToggleRow { label: "Meeting chats"; switches: Switches.chat; field: "badgeMeetingChats" }
            Item {
                width: parent.width
                height: 16 + closeBadges.implicitHeight
                T.AbstractButton {
                    id: closeBadges
                    objectName: "badgesClose"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    text: "Close"
                    activeFocusOnTab: true
                    padding: 0
                    implicitWidth: Math.max(64, closeLabel.implicitWidth + 24)
                    implicitHeight: 28
                    Keys.onSpacePressed: clicked()
                    Keys.onReturnPressed: clicked()
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    background: Rectangle {
                        radius: 6
                        color: closeBadges.down ? TdxRoles.stButtonFill : TdxRoles.stHoverFill
                        StFocusRing { on: closeBadges.activeFocus }
                    }
                    contentItem: StText {
                        id: closeLabel
                        text: closeBadges.text
                        size: 13
                        color: TdxRoles.stTintInk
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: page.showBadges = false
                }
            }
        }
    }
}
