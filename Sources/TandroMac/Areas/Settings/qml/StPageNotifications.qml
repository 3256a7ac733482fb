import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Core
import Tandro.Settings

// Notifications & sounds: the chat sound, desktop notifications and the Activity Center.
StPage {
    id: page

    property int stamp: 0
    property bool showGroups: false
    property bool showKeywords: false
    property bool showContacts: false
    property bool showActivity: false
    property string keywordText: ""
    property string contactSearch: ""
    StNotifModel { id: lists; objectName: "notifLists"; contactSearch: page.contactSearch; settings: SettingsStore }
    Connections {
        target: SettingsStore
        function onChanged() { page.stamp++ }
    }

    StSection { title: "Sounds"; anchor: "sounds" }
    StCard {
        StCardTitle { title: "Notification sounds" }
        StKeyToggleRow {
            label: "Play new chat message sound"
            switches: Switches.notify
            field: "chatSound"
            onAfter: on => StSound.switched(StSound.ChatMessage, on)
        }
    }

    StSection { title: "Desktop notifications"; anchor: "desktop" }
    StCard {
        StCardTitle { title: "Notification preferences" }
        StKeyToggleRow {
            label: "Set \"Do not disturb\" hours"
            help: "Mutes chat and call notifications during the selected hours."
            switches: Switches.notify
            field: "dnd"
        }
        Row {
            objectName: "dndHours"
            visible: NotifySettings.dnd
            spacing: 8
            StText { anchors.verticalCenter: parent.verticalCenter; text: "From" }
            StDropdown {
                width: 120
                label: "Do not disturb from"
                items: StNotif.halfHours
                selected: NotifySettings.dndFrom
                onChosen: index => NotifySettings.dndFrom = index
            }
            StText { anchors.verticalCenter: parent.verticalCenter; text: "to" }
            StDropdown {
                width: 120
                label: "Do not disturb to"
                items: StNotif.halfHours
                selected: NotifySettings.dndTo
                onChosen: index => NotifySettings.dndTo = index
            }
        }
        StSeparator {}
        StKeyToggleRow {
            label: "Hide chat notifications during meetings and calls"
            switches: Switches.notify
            field: "chatHideInMeeting"
        }
        StSeparator {}
        StKeyToggleRow {
            label: "Show message preview for chat notifications"
            info: "Shows the text of the message in the notification. When off, only the sender's name is shown."
            switches: Switches.notify
            field: "chatPreview"
        }
        StKeyToggleRow { label: "Show desktop notifications until dismissed"; switches: Switches.notify; field: "sticky" }
        StKeyToggleRow {
            label: "Silence system notifications when sharing desktop"
            switches: Switches.notify
            field: "silenceSharing"
        }
    }
    StCard {
        StCardTitle { title: "Send desktop notifications for:" }
        StKeyToggleRow { label: "Upcoming meetings"; switches: Switches.notify; field: "upcoming" }
        StDropdownRow {
            objectName: "notifyMe"
            visible: NotifySettings.upcoming
            label: "Notify me"
            boxWidth: 194
            items: StNotif.leadItems
            selected: StNotif.leadIndex(NotifySettings.upcomingMin)
            onChosen: index => StNotif.chooseLead(index)
        }
        StKeyToggleRow { label: "New recordings available"; switches: Switches.notify; field: "recordings" }
        StKeyToggleRow { label: "New chat messages"; switches: Switches.notify; field: "chatNew" }
        Column {
            objectName: "chatMore"
            visible: NotifySettings.chatNew
            width: parent.width
            StRadioGroup {
                items: ["All messages", "Direct messages, mentions, and replies only"]
                selected: NotifySettings.directOnly ? 1 : 0
                onChosen: index => NotifySettings.directOnly = index === 1
                bottomPadding: 8
            }
            StCountRow {
                id: groupsRow
                objectName: "groupsRow"
                label: "Except these group chats and channels"
                count: page.stamp >= 0 ? StNotif.exceptionCount() : 0
                onManage: {
                    page.showGroups = true
                    lists.showGroups()
                }
            }
            StCountRow {
                id: keywordsRow
                objectName: "keywordsRow"
                label: "Keywords mentioned"
                count: page.stamp >= 0 ? StNotif.keywordCount() : 0
                onManage: {
                    page.keywordText = StNotif.keywords()
                    page.showKeywords = true
                }
            }
            StCountRow {
                id: contactsRow
                objectName: "contactsRow"
                label: "Contacts mentioned"
                count: page.stamp >= 0 ? StNotif.contactCount() : 0
                onManage: {
                    page.showContacts = true
                    lists.showContacts()
                }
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
            id: activityManage
            text: "Manage"
            onClicked: page.showActivity = true
        }
    }

    StFlyout {
        objectName: "keywordsFlyout"
        visible: page.showKeywords
        onClosed: page.showKeywords = false
        anchorItem: keywordsRow
        align: ShPopupFit.Centre
        title: "Keywords mentioned"
        help: "Get notified when a chat message contains one of these keywords. Use commas to separate each keyword."
        Rectangle {
            width: parent.width
            height: 30
            radius: 6
            color: TdxRoles.panelFill
            border.color: TdxRoles.controlEdge
            TextInput {
                id: keywordField
                objectName: "keywordField"
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 14
                color: TdxRoles.pageInk
                clip: true
                text: page.keywordText
                onTextEdited: page.keywordText = text
                Accessible.name: "Keywords, separated by commas"
                StText { visible: keywordField.text === ""; text: "e.g. homework, exam"; color: TdxRoles.pageHintInk }
            }
        }
        T.AbstractButton {
            id: keywordsDone
            objectName: "keywordsDone"
            anchors.right: parent ? parent.right : undefined
            text: "Done"
            activeFocusOnTab: true
            leftPadding: 18
            rightPadding: 18
            topPadding: 5
            bottomPadding: 5
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            Keys.onSpacePressed: clicked()
            Keys.onReturnPressed: clicked()
            Accessible.role: Accessible.Button
            Accessible.name: text
            background: Rectangle {
                radius: 6
                color: TdxRoles.stBrand
                opacity: keywordsDone.down ? 0.8 : 1
                StFocusRing { on: keywordsDone.activeFocus }
            }
            contentItem: Text {
                text: keywordsDone.text
                font.pixelSize: 13
                color: TdxRoles.stBrandInk
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                page.keywordText = StNotif.saveKeywords(page.keywordText)
                page.showKeywords = false
            }
        }
    }
    StFlyout {
        objectName: "groupsFlyout"
        visible: page.showGroups
        onClosed: page.showGroups = false
        anchorItem: groupsRow
        align: ShPopupFit.Centre
        title: "Except these group chats and channels"
        help: "Choose a different setting for a group chat or channel. Default follows New chat messages above."
        Flickable {
            width: parent.width
            height: Math.min(260, groupColumn.height)
            contentHeight: groupColumn.height
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: groupColumn
                width: parent.width
                spacing: 2
                StHelp { visible: lists.groupsNote !== ""; width: parent.width; text: lists.groupsNote }
                Repeater {
                    model: lists.groups
                    delegate: Item {
                        id: group
                        required property string groupId
                        required property int kind
                        required property string name
                        objectName: "group:" + group.groupId
                        width: groupColumn.width
                        height: 44
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - choice.width - 8
                            StText { width: parent.width; text: group.name }
                            StText {
                                text: group.kind === 1 ? "Channel" : "Meeting chat"
                                size: 12
                                color: TdxRoles.pageHintInk
                            }
                        }
                        StDropdown {
                            id: choice
                            objectName: "mode"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 130
                            items: ["Default", "All messages", "Off"]
                            selected: page.stamp >= 0 ? lists.mode(group.kind, group.groupId) : 0
                            label: "Notifications for " + group.name
                            onChosen: i => lists.setMode(group.kind, group.groupId, i)
                        }
                    }
                }
            }
        }
    }
    StFlyout {
        objectName: "contactsFlyout"
        visible: page.showContacts
        onClosed: page.showContacts = false
        anchorItem: contactsRow
        align: ShPopupFit.Centre
        title: "Contacts mentioned"
        help: "Select each contact that you always want to receive message notifications from."
        Rectangle {
            width: parent.width
            height: 30
            radius: 6
            color: TdxRoles.panelFill
            border.color: TdxRoles.controlEdge
            TextInput {
                id: contactField
                objectName: "contactSearch"
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 14
                color: TdxRoles.pageInk
                clip: true
                text: page.contactSearch
                onTextEdited: page.contactSearch = text
                Accessible.name: "Search contacts"
                StText { visible: contactField.text === ""; text: "Search contacts"; color: TdxRoles.pageHintInk }
            }
        }
        Flickable {
            id: contactList
            width: parent.width
            height: Math.min(220, contactColumn.height)
            contentHeight: contactColumn.height
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: contactColumn
                width: parent.width
                StHelp {
                    visible: text !== ""
                    width: parent.width
                    text: lists.contactsNote !== "" ? lists.contactsNote
                                                    : lists.contacts.count === 0 ? "No contacts match." : ""
                }
                Repeater {
                    model: lists.contacts
                    delegate: StCheckBox {
                        id: contact
                        required property string contactId
                        required property string name
                        objectName: "contact:" + contact.contactId
                        height: Math.max(28, implicitHeight)
                        text: contact.name
                        isOn: page.stamp >= 0 && lists.contactOn(contact.contactId)
                        onFlip: on => lists.setContactOn(contact.contactId, on)
                    }
                }
            }
        }
        StLinkButton { objectName: "contactsReset"; text: "Reset"; onClicked: lists.resetContacts() }
    }
    StFlyout {
        objectName: "activityFlyout"
        visible: page.showActivity
        onClosed: page.showActivity = false
        anchorItem: activityManage
        align: ShPopupFit.End
        title: "Activity center notifications"
        help: "Choose what the bell at the top of the Tandro window shows."
        StKeyToggleRow { label: "Recordings"; switches: Switches.notify; field: "activityRecordings" }
        StKeyToggleRow { label: "Notes"; switches: Switches.notify; field: "activityNotes" }
    }
}
