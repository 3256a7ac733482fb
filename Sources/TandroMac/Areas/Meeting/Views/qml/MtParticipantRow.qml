import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views
import Tandro.MeetingStage

// One person in the participants panel: avatar, label, the recording, sharing, microphone and
// camera marks, and the "More" button whose popover holds the row's menu. From the keyboard the
// row is a stop read as the person and their state; Up and Down go from person to person.
Item {
    id: row
    required property var session
    required property var actions
    required property string identity
    required property string name
    required property string label
    required property bool micOn
    required property bool camOn
    required property bool isHost
    required property bool isMe
    required property bool sharing
    readonly property bool hover: hoverArea.hovered
    property bool menu: false
    property var menuItems: []

    objectName: "part:" + identity
    width: parent ? parent.width : 382
    height: 41
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: label + (micOn ? ", unmuted" : ", muted") + (camOn ? ", video on" : ", video off")
                     + (sharing ? ", sharing the screen" : "")
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Keys.onDownPressed: row.stepTo(1)
    Keys.onUpPressed: row.stepTo(-1)

    // The neighbouring person's row in the list.
    function stepTo(by) {
        const rows = [];
        const siblings = row.parent ? row.parent.children : [];
        for (let i = 0; i < siblings.length; ++i) {
            if (siblings[i].visible && siblings[i].objectName.startsWith("part:"))
                rows.push(siblings[i]);
        }
        const next = rows[rows.indexOf(row) + by];
        if (next)
            next.forceActiveFocus(by > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }

    // Opened from the keyboard, the menu takes it and gives it back to More when it closes.
    property bool menuByKeys: false

    function openMenu() {
        menuItems = actions.rowMenu(identity);
        menuByKeys = more.visualFocus;
        menu = true;
    }

    Rectangle {
        anchors.fill: parent
        color: row.hover || row.activeFocus ? MtMenuLook.pill : "transparent"
    }
    ShRoundFill {
        anchors.fill: parent
        anchors.margins: 2
        visible: row.activeFocus
        radius: 4
        edge: TdxRoles.stFocusLilac
        edgeWidth: 2
    }
    // A handler, not a MouseArea: the row stays lit while the pointer is on its More button.
    HoverHandler { id: hoverArea }

    MtSmallAvatar {
        id: avatar
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        initials: row.actions.initials(row.name)
    }
    Text {
        objectName: "partLabel"
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.right: marks.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        // The name, read out of the row before its marks.
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        elide: Text.ElideRight
        font: TdxTheme.font(14)
        color: MtMenuLook.title
    }

    Row {
        id: marks
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter

        Item {
            visible: row.isHost && (row.session?.features.roomInfo.recording ?? false)
            width: 28
            height: 28
            ToolTip.text: "Recording to the cloud"
            ToolTip.visible: cloudHover.hovered
            HoverHandler { id: cloudHover }
            MtLineIcon { anchors.centerIn: parent; width: 15; height: 15; data: MtIcons.cloud }
        }
        Item {
            objectName: "sharingMark"
            visible: row.sharing
            width: 28
            height: 28
            ToolTip.text: "Sharing screen"
            ToolTip.visible: shareHover.hovered
            HoverHandler { id: shareHover }
            Rectangle {
                anchors.centerIn: parent
                width: 14
                height: 11
                radius: 2
                color: "transparent"
                border.color: MtMenuLook.sharing
                border.width: 1.2
            }
            MtLineIcon {
                anchors.centerIn: parent
                width: 10
                height: 10
                data: MtIcons.upArrow
                box: 14
                color: MtMenuLook.sharing
            }
        }
        Repeater {
            model: [{ icon: MtIcons.mic, off: !row.micOn, name: "mic" },
                    { icon: MtIcons.camera, off: !row.camOn, name: "video" }]
            delegate: Item {
                required property var modelData
                objectName: modelData.name + "Mark"
                width: 28
                height: 28
                Accessible.role: Accessible.Graphic
                Accessible.name: modelData.name === "mic" ? (modelData.off ? "Muted" : "Unmuted")
                                                          : (modelData.off ? "Video off" : "Video on")
                MtLineIcon {
                    anchors.centerIn: parent
                    width: 15
                    height: 15
                    data: parent.modelData.icon
                    color: parent.modelData.off ? MtMenuLook.danger : MtMenuLook.mark
                    lineWidth: 1.6
                }
                Rectangle {
                    visible: parent.modelData.off
                    anchors.centerIn: parent
                    width: 19
                    height: 1.4
                    radius: 0.7
                    rotation: -45
                    color: MtMenuLook.danger
                }
            }
        }
        MtBarButton {
            id: more
            objectName: "partMore"
            // Read so the button follows the host flag and the chat switch.
            visible: {
                void (row.actions.session);
                void (row.session?.isHost);
                void (row.session?.features.hostTools.switches);
                return row.actions.hasMenu(row.identity);
            }
            width: 28
            height: 28
            corner: 6
            tip: "More"
            Accessible.name: "More for " + row.name
            onActivated: row.menu ? (row.menu = false) : row.openMenu()
            contentItem: Row {
                spacing: 2.5
                leftPadding: 7
                topPadding: 12.5
                Repeater {
                    model: 3
                    Rectangle { width: 3; height: 3; radius: 1.5; color: MtMenuLook.title }
                }
            }

            // Beside the button, on its left when the window has no room on its right.
            ShFitPopup {
                objectName: "partMenu"
                visible: row.menu
                side: ShPopupFit.After
                padding: 0
                background: null
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                onClosed: {
                    row.menu = false
                    if (row.menuByKeys)
                        more.forceActiveFocus(Qt.TabFocusReason)
                }
                onOpened: if (row.menuByKeys) rowMenuCard.focusFirst()
                contentItem: MtMenuCard {
                    id: rowMenuCard
                    minWidth: 208
                    Repeater {
                        model: row.menuItems
                        delegate: Loader {
                            required property var modelData
                            width: parent ? parent.width : 0
                            sourceComponent: modelData.separator ? separatorItem : rowItem
                            Component { id: separatorItem; MtMenuSeparator {} }
                            Component {
                                id: rowItem
                                MtMenuRow {
                                    title: modelData.title
                                    onTriggered: {
                                        const action = modelData.action;
                                        row.menu = false;
                                        row.actions.choose(row.identity, action);
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Item {
            visible: !more.visible
            width: 28
            height: 28
        }
    }
}
