import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Home

// One meeting of the Meetings page: its times, accent bar, topic, "In progress" tag, host and
// the More menu; a click opens its details with edit, delete, start or join and copy.
Item {
    id: root

    // A card row of the model's rows.
    required property var row
    required property var model

    property bool showDetails: false
    objectName: "mtgCard"
    readonly property bool dark: ShThemeState.dark
    readonly property bool past: row.past
    readonly property string startWord: row.mine ? "Start" : "Join"

    component Detail: Text {
        font: TdxTheme.font(13.5)
        color: TdxRoles.pageMutedInk
    }

    function edit() {
        ShSchedule.edit(row.meetingId, row.topic, row.start, row.end, row.passcode)
    }

    implicitHeight: Math.max(59, content.implicitHeight + 20) + 9

    ShRoundFill {
        id: back
        objectName: "mtgOpen:" + root.row.meetingId
        width: parent.width
        height: parent.height - 9
        radius: 8
        color: hover.hovered ? TdxRoles.panelHoverFill : TdxRoles.panelFill
        edge: TdxRoles.pageLine
        edgeWidth: 1
        HoverHandler { id: hover }
        TapHandler { onTapped: root.showDetails = true }
        Accessible.role: Accessible.Button
        Accessible.name: row.topic
        Accessible.onPressAction: root.showDetails = true
        // A screen reader's user opens the details by this name, as a click does.
        property string accessibleAction: "Show details"
        signal accessibleActionRequested()
        onAccessibleActionRequested: root.showDetails = true
    }

    Row {
        id: content
        y: 10
        height: back.height - 20
        width: parent.width - 6

        Column {
            width: 112
            rightPadding: 14
            anchors.verticalCenter: parent.verticalCenter
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 14
                text: root.row.timeStart
                font: TdxTheme.font(15)
                color: root.past ? TdxRoles.pageSecondInk : TdxRoles.pageStrongInk
            }
            Text {
                visible: root.row.dateStart.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 14
                text: root.row.dateStart
                font: TdxTheme.font(13.5)
                color: TdxRoles.pageSecondInk
            }
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 14
                text: root.row.timeEnd
                font: TdxTheme.font(13.5)
                color: TdxRoles.pageSecondInk
            }
            Text {
                visible: root.row.dateEnd.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 14
                text: root.row.dateEnd
                font: TdxTheme.font(13.5)
                color: TdxRoles.pageSecondInk
            }
        }
        ShRoundFill {
            width: 3
            height: parent.height
            radius: 1.5
            color: root.past ? TdxRoles.pastMeetingBar : TdxTheme.violet
        }
        Column {
            width: parent.width - 112 - 3 - 32
            leftPadding: 14
            rightPadding: 8
            spacing: 3
            anchors.verticalCenter: parent.verticalCenter
            Row {
                spacing: 7
                ShIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    code: 0xE714
                    size: 13
                    color: root.past ? TdxRoles.pageSecondInk : TdxRoles.pageInk
                }
                Text {
                    width: Math.min(420, implicitWidth)
                    elide: Text.ElideRight
                    text: root.row.topic
                    font: TdxTheme.font(15.5)
                    color: root.past ? TdxRoles.pageSecondInk : TdxRoles.pageInk
                }
                Rectangle {
                    visible: root.row.live
                    anchors.verticalCenter: parent.verticalCenter
                    width: tag.implicitWidth + 16
                    height: tag.implicitHeight + 3
                    radius: 9
                    color: TdxTheme.violetSoft
                    Text {
                        id: tag
                        anchors.centerIn: parent
                        text: "In progress"
                        font: TdxTheme.font(11.5)
                        color: TdxTheme.violet
                    }
                }
            }
            Text {
                text: root.row.hostLine
                font: TdxTheme.font(13.5)
                color: TdxRoles.pageMutedInk
            }
        }
        ShHeaderIconButton {
            id: more
            objectName: "mtgMore:" + root.row.meetingId
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 6
            glyph: 0xE712
            glyphSize: 14
            color: TdxRoles.pageStrongInk
            chrome: false
            tip: "More"
            onClicked: menu.open()
            ShMenu {
                id: menu
                y: more.height
                ShMenuItem {
                    label: root.startWord
                    visible: !root.past
                    height: visible ? implicitHeight : 0
                    onTriggered: root.model.startOrJoinId(root.row.id)
                }
                ShMenuItem { label: "Copy invitation"; onTriggered: root.model.copyInvitationId(root.row.id) }
                ShMenuItem {
                    label: "Copy meeting ID"
                    visible: root.row.idFormatted.length > 0
                    height: visible ? implicitHeight : 0
                    onTriggered: root.model.copyMeetingId(root.row.id)
                }
                ShMenuItem {
                    label: "Edit"
                    visible: root.row.editable
                    height: visible ? implicitHeight : 0
                    enabled: ShSchedule.available
                    tip: enabled ? "" : ShSchedule.unavailableTip
                    onTriggered: root.edit()
                }
                ShMenuItem {
                    objectName: "mtgMenuDelete:" + root.row.meetingId
                    label: "Delete"
                    visible: root.row.editable
                    height: visible ? implicitHeight : 0
                    onTriggered: root.model.removeId(root.row.id)
                }
            }
        }
    }

    Popup {
        id: details
        y: back.height + 4
        width: 340
        padding: 0
        visible: root.showDetails
        onClosed: root.showDetails = false
        background: Rectangle {
            color: TdxTheme.raised
            radius: 8
            border.color: TdxRoles.pageLine
        }
        contentItem: Column {
            topPadding: 10
            leftPadding: 18
            bottomPadding: 14
            rightPadding: 14
            spacing: 5
            Row {
                width: 340 - 32
                spacing: 2
                Text {
                    width: parent.width - (root.row.editable ? 64 : 0)
                    topPadding: 4
                    bottomPadding: 4
                    rightPadding: 8
                    wrapMode: Text.Wrap
                    text: root.row.topic
                    font: TdxTheme.font(17, Font.DemiBold)
                    color: TdxRoles.pageInk
                }
                ShHeaderIconButton {
                    objectName: "mtgEdit:" + root.row.meetingId
                    visible: root.row.editable
                    width: 30; height: 30; radius: 6; glyph: 0xE70F; glyphSize: 13
                    color: TdxRoles.pageStrongInk; chrome: false
                    enabled: ShSchedule.available
                    tip: enabled ? "Edit" : ShSchedule.unavailableTip
                    onClicked: {
                        root.showDetails = false
                        root.edit()
                    }
                }
                ShHeaderIconButton {
                    objectName: "mtgDelete:" + root.row.meetingId
                    visible: root.row.editable
                    width: 30; height: 30; radius: 6; glyph: 0xE74D; glyphSize: 13
                    color: TdxRoles.pageStrongInk; chrome: false
                    tip: "Delete"
                    onClicked: {
                        root.showDetails = false
                        root.model.removeId(root.row.id)
                    }
                }
            }
            Detail { text: root.row.dateLine }
            Detail { visible: root.row.idFormatted.length > 0; text: "Meeting ID: " + root.row.idFormatted }
            Detail { visible: root.row.passcode.length > 0; text: "Passcode: " + root.row.passcode }
            Detail { text: root.row.hostLine }
            Detail { visible: root.row.seriesId.length > 0; text: "Repeats weekly" }
            Row {
                topPadding: 10
                spacing: 8
                ShVeilButtonStyle {
                    visible: !root.past
                    radius: TdxTheme.primaryRadius
                    veil: root.dark ? "white" : "black"
                    pressedVeil: null
                    hover: 0.07
                    press: 0.14
                    disabledOpacity: 0.4
                    objectName: "mtgStart:" + root.row.meetingId
                    Accessible.name: root.startWord
                    onClicked: {
                        root.showDetails = false
                        root.model.startOrJoinId(root.row.id)
                    }
                    contentItem: ShPrimaryLabel {
                        text: root.startWord
                        fontSize: 14
                        weight: Font.DemiBold
                        radius: TdxTheme.primaryRadius
                        padH: 20
                        padV: 6
                        fixedWidth: undefined
                        fixedHeight: undefined
                    }
                }
                ShVeilButtonStyle {
                    radius: 8
                    veil: root.dark ? "white" : "black"
                    pressedVeil: null
                    hover: 0.07
                    press: 0.14
                    disabledOpacity: 0.4
                    Accessible.name: "Copy invitation"
                    onClicked: root.model.copyInvitationId(root.row.id)
                    contentItem: ShOutlineLabel {
                        text: "Copy invitation"
                        fontSize: 14
                        weight: Font.Normal
                        radius: 8
                        padH: 14
                        padV: 6
                        fixedWidth: undefined
                        fixedHeight: undefined
                        fill: TdxTheme.buttonFill
                        ink: TdxTheme.primaryInk
                        edge: TdxTheme.buttonEdge
                        edgeWidth: 1
                    }
                }
            }
        }
    }
}
