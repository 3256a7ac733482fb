import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views
import Tandro.MeetingStage

// The people in the meeting: for hosts first the waiting room, then everyone in it, with
// "Invite" and the host's "Mute all" and security switches below. It only draws the session's
// lists and calls its operations.
Rectangle {
    id: panel
    required property var session
    property bool standalone: false
    property bool moreMenu: false

    readonly property var tools: session ? session.features.hostTools : null
    readonly property bool host: session ? session.isHost : false
    readonly property int waiting: host && tools ? tools.waiterModel.count : 0

    objectName: "participantsPanel"
    implicitWidth: 382
    radius: 5.5
    color: MtMenuLook.panel
    border.color: MtMenuLook.panelEdge
    border.width: 1
    clip: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Participants"

    // Opened, the panel's first control has the keyboard, so Tab goes on through the list.
    Component.onCompleted: Qt.callLater(panel.takeKeys)
    function takeKeys() {
        let stop = panel.nextItemInFocusChain(true)
        for (let i = 0; stop && i < 300; ++i, stop = stop.nextItemInFocusChain(true)) {
            for (let up = stop; up; up = up.parent) {
                if (up === panel) {
                    stop.forceActiveFocus(Qt.TabFocusReason)
                    return
                }
            }
        }
    }

    MtPeopleActions {
        id: partActions
        session: panel.session
    }

    Item {
        id: header
        width: parent.width
        height: 46

        Text {
            objectName: "partTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 1
            width: Math.min(implicitWidth, parent.width - 120)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: partActions.title(panel.tools ? panel.tools.partModel.count : 0)
            font: TdxTheme.font(14, Font.DemiBold)
            color: MtMenuLook.title
        }
        Row {
            visible: !panel.standalone
            anchors.right: parent.right
            anchors.rightMargin: 7
            anchors.verticalCenter: parent.verticalCenter

            MtBarButton {
                objectName: "popOut"
                width: 26
                height: 26
                corner: 4
                tip: "Pop out"
                onActivated: panel.session.window.partWindowOpen()
                contentItem: Item {
                    MtLineIcon {
                        anchors.centerIn: parent
                        width: 12
                        height: 12
                        data: MtIcons.expand
                        box: 16
                        color: MtMenuLook.caption
                        lineWidth: 1.4
                    }
                }
            }
            MtBarButton {
                objectName: "closePanel"
                width: 26
                height: 26
                corner: 4
                tip: "Close"
                onActivated: panel.session.features.chat.closePanel()
                contentItem: MtLineIcon { data: MtIcons.cross; color: MtMenuLook.caption; lineWidth: 1.6 }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: MtMenuLook.panelEdge
        }
    }

    Flickable {
        id: list
        anchors.top: header.bottom
        anchors.bottom: footer.top
        width: parent.width
        contentHeight: column.height + 5
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            y: 1
            width: list.width

            Item {
                visible: panel.waiting > 0
                width: parent.width
                height: 32
                Text {
                    objectName: "waitingCaption"
                    x: 18
                    y: 8
                    text: partActions.waitingCaption(panel.waiting)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font: TdxTheme.font(12)
                    color: MtMenuLook.caption
                }
                MtWordButton {
                    objectName: "removeAllWaiting"
                    anchors.right: admitAllButton.left
                    anchors.rightMargin: 14
                    y: 8
                    text: "Remove all"
                    font: TdxTheme.font(12)
                    color: MtMenuLook.brandSoft
                    Accessible.name: "Remove all waiting"
                    onActivated: panel.tools.denyAll()
                }
                MtWordButton {
                    id: admitAllButton
                    objectName: "admitAll"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    y: 8
                    text: "Admit all"
                    font: TdxTheme.font(12)
                    color: MtMenuLook.brandSoft
                    Accessible.name: text
                    onActivated: panel.tools.admitAll()
                }
            }
            Repeater {
                model: panel.waiting > 0 ? panel.tools.waiterModel : null
                delegate: MtWaiterRow {
                    required property var model
                    waitId: model.id
                    name: model.name
                    initials: partActions.initials(model.name)
                    onAdmit: panel.tools.admit(waitId)
                    onRemove: panel.tools.deny(waitId)
                }
            }
            Item {
                visible: panel.waiting > 0
                width: parent.width
                height: 32
                Text {
                    x: 18
                    y: 8
                    text: "In the meeting"
                    font: TdxTheme.font(12)
                    color: MtMenuLook.caption
                }
            }
            Repeater {
                model: panel.tools ? panel.tools.partModel : null
                delegate: MtParticipantRow {
                    required property var model
                    session: panel.session
                    actions: partActions
                    identity: model.identity
                    name: model.name
                    label: model.label
                    micOn: model.micOn
                    camOn: model.camOn
                    isHost: model.isHost
                    isMe: model.isMe
                    sharing: model.sharing
                }
            }
        }
    }

    component Pill: MtBarButton {
        property string title: ""
        height: 39
        corner: 19.5
        plate: MtMenuLook.pill
        contentItem: Text {
            text: parent.title
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: TdxTheme.font(12.5)
            color: MtMenuLook.title
        }
    }

    Item {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: 54
        readonly property real cell: (width - 44 - 40) / 3

        Row {
            x: 22
            y: 6
            spacing: 20

            Pill {
                objectName: "invite"
                width: footer.cell
                title: "Invite"
                tip: "Copy the invite link"
                onActivated: panel.session.copyInvite()
            }
            Pill {
                objectName: "muteAll"
                visible: panel.host
                width: footer.cell
                title: "Mute all"
                tip: "Mute everyone except you"
                onActivated: partActions.muteAll()
            }
            Pill {
                id: morePill
                objectName: "partMoreMenu"
                visible: panel.host
                width: footer.cell
                title: "More"
                tip: "More"
                onActivated: panel.moreMenu = !panel.moreMenu

                ShFitPopup {
                    objectName: "securityPopover"
                    visible: panel.moreMenu
                    side: ShPopupFit.Above
                    align: ShPopupFit.End
                    gap: 6
                    padding: 0
                    background: null
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    onClosed: panel.moreMenu = false
                    contentItem: MtMenuCard {
                        minWidth: 231
                        MtSecurityRows { session: panel.session; withAllowHeader: true }
                    }
                }
            }
        }
    }
}
