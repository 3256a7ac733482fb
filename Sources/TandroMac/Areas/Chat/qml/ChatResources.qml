import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// A meeting chat's resources: its recordings, opened on the recordings page, and the links
// posted in it, opened by the desktop. Blank while loading; a failure stands alone.
Flickable {
    id: root
    objectName: "chatResources"

    readonly property bool lists: PgChatModel.resError.length === 0 && !PgChatModel.resLoading

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 8 + 16
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }

    component Head: PgText {
        topPadding: 16
        bottomPadding: 6
        size: 14
        color: TdxRoles.chatInk
        weight: 600
    }
    component Empty: PgText {
        width: parent.width
        wrapMode: Text.Wrap
        size: 13
        color: TdxRoles.chatSecondInk
        weight: 400
    }

    Column {
        id: column
        x: 24
        y: 8
        width: root.width - 48
        PgText {
            objectName: "chatResourcesError"
            visible: text.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: PgChatModel.resError
            size: 13
            color: TdxRoles.chatSecondInk
            weight: 400
        }
        Head {
            visible: root.lists
            text: qsTr("Recordings")
        }
        Repeater {
            model: root.lists ? PgChatModel.resRecordings : null
            PgFlatStyle {
                id: recording
                required property string resId
                required property string label
                objectName: "chatRecording-" + resId
                width: column.width
                height: 40
                radius: 6
                fill: "transparent"
                leftPadding: 10
                rightPadding: 10
                text: qsTr("Open the recording on the website")
                ToolTip.visible: hovered
                ToolTip.text: text
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: PgChatModel.openRecording(recording.resId)
                contentItem: Row {
                    spacing: 10
                    PgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: 0xE8B2
                        size: 15
                        color: TdxRoles.pageMutedInk
                    }
                    PgText {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: recording.label
                        size: 13.5
                        color: TdxRoles.chatInk
                        weight: 400
                    }
                }
            }
        }
        Empty {
            visible: root.lists && PgChatModel.resRecordings.count === 0
            text: qsTr("No recordings for this meeting.")
        }
        Head {
            visible: root.lists
            text: qsTr("Links")
        }
        Repeater {
            model: root.lists ? PgChatModel.resLinks : null
            PgFlatStyle {
                id: link
                required property string label
                required property string url
                required property string tip
                readonly property string shownTip: tip.length > 0 ? tip : url
                width: Math.min(column.width, implicitWidth)
                radius: 4
                fill: "transparent"
                topPadding: 2
                bottomPadding: 2
                text: shownTip
                ToolTip.visible: hovered
                ToolTip.text: shownTip
                Accessible.role: Accessible.Link
                Accessible.name: shownTip
                onClicked: PgChatModel.openLink(link.url)
                contentItem: PgText {
                    width: column.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    text: link.label
                    size: 13.5
                    color: TdxRoles.pageVioletInk
                    weight: 400
                }
            }
        }
        Empty {
            visible: root.lists && PgChatModel.resLinks.count === 0
            text: qsTr("No links shared in this chat.")
        }
    }
}
