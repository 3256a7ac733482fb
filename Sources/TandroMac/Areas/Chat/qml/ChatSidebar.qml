import QtQuick
import QtQuick.Controls
import Tandro.Pages
import Tandro.Chat

// The sidebar: the filter row, new direct message and channel, the list note and the sections
// with their conversations; a collapsed section shows its unread figure on its heading.
Item {
    id: root
    objectName: "chatSidebar"

    Row {
        id: filters
        x: 12
        y: 12
        spacing: 4
        Repeater {
            model: [qsTr("All"), qsTr("Chats"), qsTr("Unread"), qsTr("Starred")]
            ChatButton {
                required property int index
                required property string modelData
                objectName: "chatFilter" + index
                text: modelData
                on: PgChatModel.filter === index
                onClicked: PgChatModel.filter = index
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
        function onFocusListRequested() {
            list.forceActiveFocus()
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
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Conversations")
        // Return opens the conversation under the keyboard cursor, or opens and closes a section.
        Keys.onReturnPressed: currentItem && currentItem.activate()
        // Left closes and Right opens the section under the cursor.
        Keys.onLeftPressed: PgChatModel.setSectionOpen(currentIndex, false)
        Keys.onRightPressed: PgChatModel.setSectionOpen(currentIndex, true)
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
            required property string spoken

            objectName: "chatEntry-" + entryId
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
                visible: entry.ListView.isCurrentItem && entry.ListView.view.activeFocus
            }
            PgText {
                x: entry.heading ? 12 : 20
                width: parent.width - x - 40
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: entry.heading ? entry.label : (entry.title.length > 0 ? entry.title : qsTr("Untitled"))
                size: entry.heading ? 12 : 14
                rgb: entry.heading ? 0x686F79 : 0x16141F
                weight: entry.heading || entry.unread !== 0 ? 600 : 400
                opacity: entry.archived ? 0.6 : 1
            }
            Rectangle {
                readonly property int figure: entry.heading ? entry.badge : entry.unread
                visible: figure !== 0
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: figure > 0 ? Math.max(18, count.implicitWidth + 8) : 8
                height: figure > 0 ? 18 : 8
                radius: height / 2
                color: PgPal.c(0xC22826)
                Text {
                    id: count
                    anchors.centerIn: parent
                    visible: parent.figure > 0
                    text: parent.figure > 99 ? "99+" : String(parent.figure)
                    color: "white"
                    font: PgLook.font(11, 700)
                }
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
