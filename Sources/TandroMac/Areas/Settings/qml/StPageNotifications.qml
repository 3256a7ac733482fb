import QtQuick
import QtQuick.Controls
import Tandro.Core
import Tandro.Settings

// Notifications & sounds: the chat sound, desktop notifications and the Activity Center.
StPage {
    id: page

    property int stamp: 0
    property bool showKeywords: false
    property bool showActivity: false
    property string keywordText: ""
    readonly property string noChat: "The chat area is not in this version of Tandro."
    Connections {
        target: SettingsStore
        function onChanged() { page.stamp++ }
    }
    function on(key, fallback) { return page.stamp >= 0 && SettingsStore.boolValue(key, fallback) }

    StSection { title: "Sounds"; anchor: "sounds" }
    StCard {
        StCardTitle { title: "Notification sounds" }
        StKeyToggleRow { label: "Play new chat message sound"; key: "notifications.chatSound"; fallback: true }
    }

    StSection { title: "Desktop notifications"; anchor: "desktop" }
    StCard {
        StCardTitle { title: "Notification preferences" }
        StKeyToggleRow {
            label: "Set \"Do not disturb\" hours"
            help: "Mutes chat and call notifications during the selected hours."
            key: "notifications.dnd"
        }
        Row {
            objectName: "dndHours"
            visible: page.on("notifications.dnd", false)
            spacing: 8
            StText { anchors.verticalCenter: parent.verticalCenter; text: "From" }
            StDropdown {
                width: 120
                label: "Do not disturb from"
                items: StNotif.halfHours
                selected: page.stamp >= 0 ? StNotif.hourIndex("notifications.dndFrom", 34) : 34
                onChosen: index => SettingsStore.setValue("notifications.dndFrom", index)
            }
            StText { anchors.verticalCenter: parent.verticalCenter; text: "to" }
            StDropdown {
                width: 120
                label: "Do not disturb to"
                items: StNotif.halfHours
                selected: page.stamp >= 0 ? StNotif.hourIndex("notifications.dndTo", 0) : 0
                onChosen: index => SettingsStore.setValue("notifications.dndTo", index)
            }
        }
        StSeparator {}
        StKeyToggleRow {
            label: "Hide chat notifications during meetings and calls"
            key: "notifications.chatHideInMeeting"
            fallback: true
        }
        StSeparator {}
        StKeyToggleRow {
            label: "Show message preview for chat notifications"
            info: "Shows the text of the message in the notification. When off, only the sender's name is shown."
            key: "notifications.chatPreview"
            fallback: true
        }
        StKeyToggleRow { label: "Show desktop notifications until dismissed"; key: "notifications.sticky" }
        StKeyToggleRow {
            label: "Silence system notifications when sharing desktop"
            key: "notifications.silenceSharing"
            fallback: true
        }
    }
    StCard {
        StCardTitle { title: "Send desktop notifications for:" }
        StKeyToggleRow { label: "Upcoming meetings"; key: "notifications.upcoming"; fallback: true }
        StDropdownRow {
            objectName: "notifyMe"
            visible: page.on("notifications.upcoming", true)
            label: "Notify me"
            boxWidth: 194
            items: StNotif.leadItems
            selected: page.stamp >= 0 ? StNotif.leadIndex(SettingsStore.intValue("notifications.upcomingMin", 5)) : 3
            onChosen: index => StNotif.chooseLead(index)
        }
        StKeyToggleRow { label: "New recordings available"; key: "notifications.recordings"; fallback: true }
        StKeyToggleRow { label: "New chat messages"; key: "notifications.chatNew"; fallback: true }
        Column {
            objectName: "chatMore"
            visible: page.on("notifications.chatNew", true)
            width: parent.width
            StRadioGroup {
                items: ["All messages", "Direct messages, mentions, and replies only"]
                selected: page.stamp >= 0 && SettingsStore.intValue("notifications.chatScope", 1) === 1 ? 1 : 0
                onChosen: index => SettingsStore.setValue("notifications.chatScope", index === 1 ? 1 : 0)
                bottomPadding: 8
            }
            StCountRow {
                label: "Except these group chats and channels"
                count: page.stamp >= 0 ? StNotif.exceptionCount() : 0
                why: page.noChat
            }
            StCountRow {
                objectName: "keywordsRow"
                label: "Keywords mentioned"
                count: page.stamp >= 0 ? StNotif.keywordCount() : 0
                onManage: {
                    page.keywordText = StNotif.keywords()
                    page.showKeywords = true
                }
            }
            StCountRow {
                label: "Contacts mentioned"
                count: page.stamp >= 0 ? StNotif.contactCount() : 0
                why: page.noChat
            }
        }
    }

    Item {
        width: parent.width
        height: 44
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            StText { text: "Activity center notifications"; size: 20; font.weight: Font.DemiBold }
            StInfoIcon {
                anchors.verticalCenter: parent.verticalCenter
                tooltip: "Choose what the bell at the top of the Tandro window shows."
            }
        }
        StSmallButton {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Manage"
            onClicked: page.showActivity = true
        }
    }

    StFlyout {
        objectName: "keywordsFlyout"
        visible: page.showKeywords
        onClosed: page.showKeywords = false
        x: 100
        y: 300
        title: "Keywords mentioned"
        help: "Get notified when a chat message contains one of these keywords. Use commas to separate each keyword."
        Rectangle {
            width: parent.width
            height: 30
            radius: 6
            color: StC.pal(0xFFFFFE)
            border.color: StC.pal(0xC1C4CD)
            TextInput {
                id: keywordField
                objectName: "keywordField"
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 14
                color: StC.pal(0x16141F)
                clip: true
                text: page.keywordText
                onTextEdited: page.keywordText = text
                Accessible.name: "Keywords, separated by commas"
                StText { visible: keywordField.text === ""; text: "e.g. homework, exam"; rgb: 0x6E7680 }
            }
        }
        StSmallButton {
            objectName: "keywordsDone"
            text: "Done"
            onClicked: {
                page.keywordText = StNotif.saveKeywords(page.keywordText)
                page.showKeywords = false
            }
        }
    }
    StFlyout {
        objectName: "activityFlyout"
        visible: page.showActivity
        onClosed: page.showActivity = false
        x: 180
        y: 400
        title: "Activity center notifications"
        help: "Choose what the bell at the top of the Tandro window shows."
        StKeyToggleRow { label: "Recordings"; key: "notifications.activityRecordings"; fallback: true }
        StKeyToggleRow { label: "Notes"; key: "notifications.activityNotes"; fallback: true }
    }
}
