import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The sidebar: the filter row, new direct message and channel, the list note and the sections
// with their conversations; a collapsed section shows its unread figure on its heading.
Item {
    id: root
    objectName: "chatSidebar"

    // The title with the list's menu, and the chat settings.
    Item {
        id: titleRow
        width: parent.width
        height: 50
        PgFlatStyle {
            id: titleButton
            objectName: "chatOptions"
            x: 9
            anchors.verticalCenter: parent.verticalCenter
            radius: 6
            fill: "transparent"
            leftPadding: 8
            rightPadding: 8
            height: 34
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Chat options")
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: qsTr("Chat options")
            onClicked: titleMenu.open()
            contentItem: Row {
                spacing: 8
                PgText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Chat")
                    size: 16.5
                    rgb: 0x2A2B2D
                    weight: 600
                }
                ShSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: 10
                    color: PgPal.c(0x2A2B2D)
                }
            }
            Popup {
                id: titleMenu
                y: parent.height + 4
                padding: 0
                background: null
                PgMenuList {
                    objectName: "chatOptionsMenu"
                    width: 200
                    icons: false
                    entries: [
                        { id: 0, title: qsTr("Collapse all"), action: () => PgChatModel.collapseAll() },
                        { id: 1, title: qsTr("Expand all"), action: () => PgChatModel.expandAll() },
                        { id: 2, title: "", separator: true },
                        { id: 3, title: qsTr("Chat settings"), action: () => PgChatModel.openSettings() }
                    ]
                    onDismiss: titleMenu.close()
                }
            }
        }
        PgFlatStyle {
            objectName: "chatSettings"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 16
            fill: "transparent"
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Chat settings")
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Chat settings")
            enabled: PgChatModel.canOpenSettings
            onClicked: PgChatModel.openSettings()
            contentItem: Item {
                ShSymbol {
                    anchors.centerIn: parent
                    name: "gearshape"
                    size: 16
                    color: PgPal.c(0x2A2B2D)
                }
            }
        }
    }

    Row {
        id: filters
        x: 12
        anchors.top: titleRow.bottom
        spacing: 4
        Repeater {
            model: [qsTr("All"), qsTr("Chats")]
            ChatButton {
                required property int index
                required property string modelData
                objectName: "chatFilter" + index
                text: modelData
                on: PgChatModel.filter === index
                onClicked: PgChatModel.filter = index
            }
        }
        // Unread and starred only.
        ChatButton {
            objectName: "chatMoreFilters"
            text: PgChatModel.filter === 2 ? qsTr("Unread") : PgChatModel.filter === 3 ? qsTr("Starred") : "\u22EF"
            on: PgChatModel.filter > 1
            ToolTip.visible: hovered
            ToolTip.text: qsTr("More filters")
            Accessible.name: qsTr("More filters")
            onClicked: moreFilters.open()
            Popup {
                id: moreFilters
                y: parent.height + 4
                padding: 0
                background: null
                PgMenuList {
                    objectName: "chatFilterMenu"
                    width: 160
                    icons: false
                    entries: [
                        { id: 0, title: qsTr("Unread"), checked: PgChatModel.filter === 2, action: () => PgChatModel.filter = 2 },
                        { id: 1, title: qsTr("Starred"), checked: PgChatModel.filter === 3, action: () => PgChatModel.filter = 3 }
                    ]
                    onDismiss: moreFilters.close()
                }
            }
        }
    }

    Row {
        id: actions
        x: 12
        anchors.top: filters.bottom
        anchors.topMargin: 8
        spacing: 6
        ChatButton {
            objectName: "chatNewDm"
            text: qsTr("New message")
            enabled: PgChatModel.showNew
            onClicked: dmPicker.open()
        }
        ChatButton {
            objectName: "chatNewChannel"
            text: qsTr("New channel")
            enabled: PgChatModel.showNew && PgChatModel.manages
            ToolTip.visible: hovered && !enabled && PgChatModel.showNew
            ToolTip.text: qsTr("Only owners and admins can create channels.")
            onClicked: channelForm.open()
        }
    }

    ChatNewDm {
        id: dmPicker
    }
    Connections {
        target: PgChatModel.keys
        function onDmPickerRequested() {
            dmPicker.open()
        }
    }
    ChatNewChannel {
        id: channelForm
    }

    PgText {
        id: note
        objectName: "chatListNote"
        x: 12
        width: parent.width - 24
        anchors.top: actions.bottom
        anchors.topMargin: 8
        visible: text.length > 0
        text: PgChatModel.listNote.length > 0 ? PgChatModel.listNote : PgChatModel.listEmptyNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        size: 13
        rgb: 0x686F79
        weight: 400
    }

    ListView {
        id: list
        objectName: "chatList"
        clip: true
        anchors.top: note.visible ? note.bottom : actions.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        model: PgChatModel.sidebar
        keyNavigationEnabled: false
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Conversations")
        // The keyboard cursor moves over headings and rows; Return or Space opens a conversation
        // or a section, Left and Right close and open a section, Tab goes to the composer.
        Keys.onPressed: event => event.accepted = PgChatModel.listFocus.key(event.key)
        onActiveFocusChanged: PgChatModel.listFocus.focused = activeFocus
        Component.onCompleted: PgFocus.registerCatcher("chat.list", list)
        Connections {
            target: PgChatModel.listFocus
            function onCursorChanged() {
                const at = PgChatModel.listFocus.cursorEntry()
                if (PgChatModel.listFocus.focused && at >= 0)
                    list.positionViewAtIndex(at, ListView.Contain)
            }
        }
        delegate: Item {
            id: entry
            required property string entryId
            required property bool heading
            required property int sec
            required property string label
            required property bool open
            required property bool empty
            required property int badge
            required property int kind
            required property string convId
            required property string title
            required property bool selected
            required property int unread
            required property bool archived
            required property bool platform
            required property bool live
            required property string spoken

            objectName: "chatEntry-" + entryId
            readonly property string key: heading ? "s:" + sec : entryId
            function activate() {
                heading ? PgChatModel.toggleSection(sec, empty) : PgChatModel.open(kind, convId, platform)
            }
            width: ListView.view.width
            height: heading ? 30 : 36
            Accessible.name: spoken
            Accessible.role: heading ? Accessible.Heading : Accessible.ListItem

            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                radius: 6
                visible: entry.selected
                color: PgPal.c2(0xEDE9FE, 0x3A3A3A)
            }
            // The keyboard cursor while the list has the focus.
            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                radius: 7
                color: "transparent"
                border.width: 2
                border.color: PgPal.c2(0x16141F, 0xFFFFFF)
                visible: PgChatModel.listFocus.focused && PgChatModel.listFocus.cursor === entry.key
            }
            // A row's picture: the other person's initials, or the kind's icon on a disc.
            PgAvatar {
                id: picture
                visible: !entry.heading && entry.kind === 0
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                name: entry.title
                size: 28
            }
            Rectangle {
                visible: !entry.heading && entry.kind !== 0
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 14
                color: entry.selected ? "transparent" : PgPal.c(0xF7F7FA)
                ShSymbol {
                    anchors.centerIn: parent
                    name: entry.kind === 2 ? "calendar" : "person.2"
                    size: 14
                    color: entry.selected ? PgPal.c2(0x5B21B6, 0xC4B5FD) : PgPal.c(0x4B4860)
                }
            }
            PgText {
                objectName: "chatEntryTitle"
                x: entry.heading ? 12 : 58
                width: markers.x - x - 8
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: entry.heading ? entry.label : (entry.title.length > 0 ? entry.title : qsTr("Untitled"))
                size: entry.heading ? 12 : 14
                rgb: entry.heading ? 0x686F79 : (entry.selected ? 0x5B21B6 : (entry.unread !== 0 ? 0x2A2B2D : 0x4B4860))
                weight: entry.heading || entry.unread !== 0 ? 600 : 400
                // The accent stays legible on the dark selection.
                color: !entry.heading && entry.selected ? PgPal.c2(0x5B21B6, 0xC4B5FD) : PgPal.c(rgb)
            }
            // A running meeting, an archived conversation and the unread figure.
            Row {
                id: markers
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Rectangle {
                    visible: !entry.heading && entry.live
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: PgPal.c(0x3FBF7F)
                }
                ShSymbol {
                    visible: !entry.heading && entry.archived
                    anchors.verticalCenter: parent.verticalCenter
                    name: "archivebox"
                    size: 11
                    color: PgPal.c(0x4B4860)
                }
                Rectangle {
                    readonly property int figure: entry.heading ? entry.badge : entry.unread
                    objectName: "chatBadge"
                    visible: figure !== 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: figure > 0 ? Math.max(18, count.implicitWidth + 10) : 8
                    height: figure > 0 ? 18 : 8
                    radius: height / 2
                    color: PgPal.c(0xC22826)
                    Text {
                        id: count
                        anchors.centerIn: parent
                        visible: parent.figure > 0
                        text: parent.figure >= 99 ? "99+" : String(parent.figure)
                        color: "white"
                        font: PgLook.font(11, 700)
                    }
                }
            }
            // The whole title, also when the row cuts it short.
            ToolTip.visible: !entry.heading && hover.hovered
            ToolTip.text: entry.title
            ToolTip.delay: 600
            HoverHandler {
                id: hover
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (!drag.active)
                        entry.activate()
                }
            }
            // A heading dragged onto another place of the list moves its section there.
            DragHandler {
                id: drag
                enabled: entry.heading
                target: null
                xAxis.enabled: false
                dragThreshold: 5
                property real dropY: 0
                onCentroidChanged: {
                    if (active)
                        dropY = entry.mapToItem(entry.ListView.view.contentItem, 0, centroid.position.y).y
                }
                onActiveChanged: {
                    if (!active)
                        PgChatModel.moveSection(entry.sec, PgChatModel.dropSlot(entry.ListView.view.indexAt(10, dropY)))
                }
            }
        }
    }
}
