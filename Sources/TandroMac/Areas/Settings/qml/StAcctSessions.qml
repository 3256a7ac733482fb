import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Settings

// "Where you're logged in": the account's sign-in sessions, signing one out, and signing out
// of every session after a question.
Column {
    id: block

    required property StAcctModel model
    required property bool confirmAll
    signal flipConfirm()
    signal cancelConfirm()

    topPadding: 28
    spacing: 0

    Rectangle { width: parent.width; height: 1; color: TdxRoles.stSessionLine }
    Item {
        objectName: "sessions"
        width: parent.width
        height: 40
        StText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Where you're logged in"
            size: 16
            font.weight: Font.DemiBold
        }
        StLinkButton {
            objectName: "sessionsRefresh"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "\u21BB"
            ink: TdxRoles.pageHintInk
            Accessible.name: "Refresh the list of devices"
            ToolTip.visible: hovered
            ToolTip.text: "Refresh"
            onClicked: block.model.refreshSessions()
        }
    }
    Column {
        width: parent.width
        topPadding: 10
        spacing: 12
        Repeater {
            model: block.model.sessions
            delegate: Row {
                id: row
                required property string sessionId
                required property bool current
                required property bool canRevoke
                required property string device
                required property string detail
                required property string signedIn
                required property string seenLine
                required property string deviceIcon
                readonly property string note: canRevoke ? "Sign out of this device"
                                               : current ? "This is the device you're using"
                                                         : "Use \u201CSign me out of all sessions\u201D for older sign-ins"
                objectName: "session:" + sessionId
                width: block.width
                // The kind of device, in a 22 wide column with 16 after it.
                Item {
                    width: 22 + 16
                    height: icon.height + 1
                    ShSymbol {
                        id: icon
                        objectName: "deviceIcon"
                        x: (22 - width) / 2
                        y: 1
                        name: row.deviceIcon
                        size: 16
                        color: TdxRoles.pageHintInk
                    }
                }
                Column {
                    width: 210 - 38
                    spacing: 3
                    Row {
                        spacing: 8
                        StText { width: Math.min(implicitWidth, row.current ? 110 : 186); text: row.device }
                        Rectangle {
                            visible: row.current
                            width: badge.implicitWidth + 12
                            height: badge.implicitHeight + 2
                            radius: 4
                            color: StC.chipFill
                            Text {
                                id: badge
                                anchors.centerIn: parent
                                text: "This device"
                                font.pixelSize: 11
                                color: StC.chipInk
                            }
                        }
                    }
                    // Cut at the column's edge, clear of the sign-in times beside it.
                    StText { visible: text !== ""; width: parent.width - 12; text: row.detail; size: 13; color: TdxRoles.pageHintInk }
                }
                Column {
                    width: row.width - 210 - 40
                    spacing: 3
                    StText { visible: text !== ""; width: parent.width; text: row.signedIn }
                    StText { visible: text !== ""; width: parent.width; text: row.seenLine; size: 13; color: TdxRoles.pageHintInk; wrap: true }
                }
                StSmallButton {
                    objectName: "revoke"
                    y: -4
                    width: 30
                    height: 30
                    contentItem: Item {
                        ShSymbol {
                            anchors.centerIn: parent
                            name: "rectangle.portrait.and.arrow.right"
                            size: 14
                            color: TdxRoles.pageHintInk
                        }
                    }
                    enabled: row.canRevoke
                    Accessible.name: row.note + ": " + row.device
                    ToolTip.visible: hovered
                    ToolTip.text: row.note
                    onClicked: block.model.revokeSession(row.sessionId)
                }
            }
        }
    }
    StText {
        objectName: "sessionsNote"
        visible: text !== ""
        width: parent.width
        topPadding: 4
        text: block.model.sessionsNote
        size: 13
        color: TdxRoles.pageHintInk
        wrap: true
    }
    Item { width: 1; height: 10 }
    StLinkButton { objectName: "signOutAll"; text: "Sign me out of all sessions"; onClicked: block.flipConfirm() }
    Column {
        visible: block.confirmAll
        width: parent.width
        topPadding: 8
        spacing: 10
        StText {
            width: parent.width
            text: "Sign out of Tandro on every device where you're logged in, including this one?"
            size: 13
            wrap: true
        }
        StConfirmButtons {
            primary: "Sign out of all"
            primaryName: "signOutAllConfirm"
            cancelName: "signOutAllCancel"
            onCancel: block.cancelConfirm()
            onConfirm: block.model.signOutEverywhere()
        }
    }
}
