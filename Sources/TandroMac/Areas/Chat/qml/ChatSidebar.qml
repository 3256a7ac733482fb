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

    // A heading drag: the section dragged, the slot its drop line marks, and whether a drag
    // just happened (clicks on headings wait out the settle so the drop never toggles one).
    property int secDrag: -1
    property int secSlot: -1
    property bool secMoved: false
    // Where each heading laid out so far has its middle, by section number.
    property var secMids: ({})

    function secDragMove(sec, y) {
        secDrag = sec
        secMoved = true
        const slot = PgChatModel.dragSlot(sec, y, secMids)
        if (slot !== secSlot)
            secSlot = slot
    }
    function secDragEnd() {
        const sec = secDrag
        const slot = secSlot
        secDrag = -1
        secSlot = -1
        settle.restart()
        if (sec >= 0 && slot >= 0)
            PgChatModel.moveSection(sec, slot)
    }
    Timer {
        id: settle
        interval: 250
        onTriggered: root.secMoved = false
    }

    // The title with the list's menu, the chat settings and the new-chat menu.
    Item {
        id: titleRow
        width: parent.width
        height: 66
        PgFlatStyle {
            id: titleButton
            objectName: "chatOptions"
            x: 17
            anchors.verticalCenter: parent.verticalCenter
            radius: 6
            fill: "transparent"
            leftPadding: 8
            rightPadding: 8
            height: 34
            ToolTip.visible: hovered && Window.window !== null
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
                    color: TdxRoles.chatInk
                    weight: 600
                }
                PgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: 0xE70D
                    size: 10
                    color: TdxRoles.chatInk
                }
            }
            ShFitPopup {
                id: titleMenu
                padding: 0
                background: null
                PgMenuList {
                    objectName: "chatOptionsMenu"
                    implicitWidth: 200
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
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            PgFlatStyle {
                objectName: "chatSettings"
                width: 32
                height: 32
                radius: 16
                fill: "transparent"
                ToolTip.visible: hovered && Window.window !== null
                ToolTip.text: PgChatModel.canOpenSettings ? qsTr("Chat settings")
                                                          : qsTr("Chat settings open from the app's window.")
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Chat settings")
                enabled: PgChatModel.canOpenSettings
                onClicked: PgChatModel.openSettings()
                contentItem: Item {
                    PgIcon {
                        anchors.centerIn: parent
                        glyph: 0xE713
                        size: 16
                        color: TdxRoles.chatInk
                    }
                }
            }
            // New chat, and a new channel for owners and admins.
            PgFlatStyle {
                id: newButton
                objectName: "chatNew"
                visible: PgChatModel.showNew
                width: 32
                height: 32
                radius: 16
                fill: TdxRoles.chatAccent
                ToolTip.visible: hovered && Window.window !== null
                ToolTip.text: qsTr("New chat")
                Accessible.role: Accessible.ButtonMenu
                Accessible.name: qsTr("New chat")
                onClicked: newMenu.open()
                contentItem: Item {
                    ShSymbol {
                        anchors.centerIn: parent
                        name: "plus"
                        size: 14
                        color: "white"
                    }
                }
                ShFitPopup {
                    id: newMenu
                    align: ShPopupFit.End
                    padding: 0
                    background: null
                    PgMenuList {
                        objectName: "chatNewMenu"
                        implicitWidth: 200
                        icons: false
                        entries: {
                            const out = [{ id: 0, title: qsTr("New chat"), action: () => dmPicker.start() }]
                            if (PgChatModel.manages)
                                out.push({ id: 1, title: qsTr("New channel"), action: () => channelForm.open() })
                            return out
                        }
                        onDismiss: newMenu.close()
                    }
                }
                ChatNewDm {
                    id: dmPicker
                    align: ShPopupFit.End
                }
                ChatNewChannel {
                    id: channelForm
                    align: ShPopupFit.End
                }
            }
        }
    }
    Connections {
        target: PgChatModel.keys
        function onDmPickerRequested() {
            if (PgChatModel.showNew)
                dmPicker.start()
        }
    }

    // The filter pills: all, direct messages only, and unread or starred from a menu.
    component Pill: PgFlatStyle {
        id: pill
        required property string name
        required property bool on
        required property int glyph
        width: 40
        height: 31
        radius: 15.5
        fill: "transparent"
        text: name
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.text: name
        Accessible.role: Accessible.Button
        Accessible.name: name
        background: Rectangle {
            radius: 15.5
            // The tint has no dark twin in the palette; the selection's dark grey stands in.
            color: pill.on ? TdxRoles.chatPickedFill : TdxRoles.panelFill
            border.width: 1
            border.color: pill.on ? TdxRoles.chatLilacEdge : TdxRoles.pageLine
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: PgLook.flatTint(pill.pressed, pill.hovered)
            }
        }
        contentItem: Item {
            // The accent stays legible on the dark tint.
            readonly property color ink: pill.on ? TdxRoles.pageVioletInk : TdxRoles.chatInk
            PgText {
                visible: pill.glyph === 0
                anchors.centerIn: parent
                text: pill.name
                size: 14
                color: parent.ink
                weight: 400
            }
            ShSymbol {
                visible: pill.glyph !== 0
                anchors.centerIn: parent
                name: PgGlyph.symbol(pill.glyph)
                size: pill.glyph === 0xE8BD ? 15 : 14
                color: parent.ink
            }
        }
    }
    Item {
        id: filters
        anchors.top: titleRow.bottom
        width: parent.width
        height: 47
        Row {
            x: 17
            spacing: 10
            Pill {
                objectName: "chatFilter0"
                name: qsTr("All")
                on: PgChatModel.filter === 0
                glyph: 0
                onClicked: PgChatModel.filter = 0
            }
            Pill {
                objectName: "chatFilter1"
                name: qsTr("Chats")
                on: PgChatModel.filter === 1
                glyph: 0xE8BD
                onClicked: PgChatModel.filter = 1
            }
            Pill {
                objectName: "chatMoreFilters"
                name: qsTr("More filters")
                on: PgChatModel.filter > 1
                glyph: 0xE712
                onClicked: moreFilters.open()
                ShFitPopup {
                    id: moreFilters
                    padding: 0
                    background: null
                    PgMenuList {
                        objectName: "chatFilterMenu"
                        implicitWidth: 160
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
    }

    PgText {
        id: note
        objectName: "chatListNote"
        x: 25
        width: parent.width - 25 - 20
        anchors.top: filters.bottom
        topPadding: 6
        bottomPadding: 6
        visible: text.length > 0
        height: visible ? implicitHeight : 0
        text: PgChatModel.listNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        size: 13
        color: TdxRoles.chatSecondInk
        weight: 400
    }

    // The drop line of a heading drag; it takes no clicks. Purple in both looks.
    component DropLine: Item {
        height: 2
        Rectangle {
            x: 16
            width: parent.width - 32
            height: 2
            color: TdxTheme.violetDeep
        }
    }

    ListView {
        id: list
        objectName: "chatList"
        clip: true
        anchors.top: note.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        bottomMargin: 12
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }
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
        // After the last section: the closing drop line, then what the filter left out.
        footer: Column {
            width: ListView.view.width
            DropLine {
                objectName: "chatDropLineEnd"
                visible: root.secSlot >= 0 && root.secSlot >= PgChatModel.shownSectionCount()
                width: parent.width
            }
            PgText {
                objectName: "chatListEmptyNote"
                visible: text.length > 0
                x: 33
                width: parent.width - 33 - 20
                topPadding: 8
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: PgChatModel.listEmptyNote
                size: 13
                color: TdxRoles.chatSecondInk
                weight: 400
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
            readonly property bool lineAbove: heading && root.secSlot >= 0 && PgChatModel.slotSection(root.secSlot) === sec
            function activate() {
                if (heading) {
                    if (!root.secMoved)
                        PgChatModel.toggleSection(sec, empty)
                } else {
                    PgChatModel.open(kind, convId, platform)
                }
            }
            // Each heading's middle in the list, for the drop line of a drag.
            function noteFrame() {
                if (heading)
                    root.secMids[String(sec)] = y + button.y + button.height / 2
            }
            onYChanged: noteFrame()
            Component.onCompleted: noteFrame()
            width: ListView.view.width
            height: (lineAbove ? 2 : 0) + (heading ? 36 : 42)
            Accessible.name: spoken
            Accessible.role: heading ? Accessible.Heading : Accessible.ListItem
            Accessible.selected: selected

            DropLine {
                objectName: "chatDropLine-" + entry.sec
                visible: entry.lineAbove
                width: parent.width
            }
            // The open conversation's tint, under the row's button.
            Rectangle {
                visible: !entry.heading && entry.selected
                anchors.fill: button
                radius: 6
                color: TdxRoles.chatPickedFill
            }
            PgFlatStyle {
                id: button
                x: 8
                y: entry.lineAbove ? 2 : 0
                width: parent.width - 16
                height: entry.heading ? 36 : 42
                radius: 6
                fill: "transparent"
                // The list is the one keyboard stop; a clicked row taking the focus would eat
                // Tab and Space before the list's cursor sees them.
                focusPolicy: Qt.NoFocus
                Accessible.ignored: true
                onClicked: entry.activate()
                // The whole title, also when the row cuts it short.
                ToolTip.visible: !entry.heading && hovered && Window.window !== null
                ToolTip.text: entry.title
                ToolTip.delay: 600
                contentItem: Item {
                    // A heading: the chevron, the section's name and its figure while closed.
                    Row {
                        visible: entry.heading
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        PgIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: entry.open ? 0xE70D : 0xE76C
                            size: 10
                            color: TdxRoles.pageMutedInk
                        }
                        PgText {
                            objectName: "chatSectionLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: entry.label
                            size: 14
                            color: TdxRoles.pageMutedInk
                            weight: 400
                        }
                        ChatBadge {
                            visible: entry.badge !== 0
                            anchors.verticalCenter: parent.verticalCenter
                            n: entry.badge
                        }
                    }
                    // A row's picture: the other person's initials, or the kind's icon on a disc.
                    PgAvatar {
                        id: picture
                        visible: !entry.heading && entry.kind === 0
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: entry.title
                        size: 32
                    }
                    Rectangle {
                        visible: !entry.heading && entry.kind !== 0
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: 32
                        height: 32
                        radius: 16
                        color: entry.selected ? "transparent" : TdxRoles.chatBubble
                        ShSymbol {
                            anchors.centerIn: parent
                            name: entry.kind === 2 ? "calendar" : "person.2"
                            size: 15
                            // The accent stays legible on the dark selection.
                            color: entry.selected ? TdxRoles.pageVioletInk : TdxRoles.pageMutedInk
                        }
                    }
                    PgText {
                        objectName: "chatEntryTitle"
                        visible: !entry.heading
                        x: 12 + 32 + 10
                        width: markers.x - x - 8
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        text: entry.title
                        size: 14
                        weight: entry.unread !== 0 ? 600 : 400
                        // The accent stays legible on the dark selection.
                        color: entry.selected ? TdxRoles.pageVioletInk : (entry.unread !== 0 ? TdxRoles.chatInk : TdxRoles.pageMutedInk)
                    }
                    // A running meeting, an archived conversation and the unread figure.
                    Row {
                        id: markers
                        visible: !entry.heading
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Rectangle {
                            objectName: "chatLiveDot"
                            visible: entry.live
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8
                            height: 8
                            radius: 4
                            color: TdxRoles.chatOnlineDot
                            HoverHandler {
                                id: liveHover
                            }
                            ToolTip.visible: liveHover.hovered && Window.window !== null
                            ToolTip.text: qsTr("Meeting in progress")
                        }
                        PgIcon {
                            visible: entry.archived
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: 0xE7B8
                            size: 11
                            color: TdxRoles.pageMutedInk
                            HoverHandler {
                                id: archivedHover
                            }
                            ToolTip.visible: archivedHover.hovered && Window.window !== null
                            ToolTip.text: qsTr("Archived")
                        }
                        ChatBadge {
                            visible: entry.unread !== 0
                            anchors.verticalCenter: parent.verticalCenter
                            n: entry.unread
                        }
                    }
                }
                // A heading dragged onto another place of the list moves its section there.
                DragHandler {
                    id: drag
                    enabled: entry.heading
                    target: null
                    xAxis.enabled: false
                    dragThreshold: 5
                    onCentroidChanged: {
                        if (active)
                            root.secDragMove(entry.sec, button.mapToItem(list.contentItem, 0, centroid.position.y).y)
                    }
                    onActiveChanged: {
                        if (!active)
                            root.secDragEnd()
                    }
                }
            }
            // The keyboard cursor while the list has the focus.
            PgFocusRing {
                anchors.fill: button
                radius: 6
                on: PgChatModel.listFocus.focused && PgChatModel.listFocus.cursor === entry.key
            }
        }
    }
}
