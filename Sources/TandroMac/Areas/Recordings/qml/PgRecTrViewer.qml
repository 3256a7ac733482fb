import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// One recording's transcript: the way back, title and subtitle, copy and play, and the text
// (or how its loading went, with a retry after a failure).
Column {
    id: root

    required property var hub
    // PgRecHub.rowInfo of the open recording.
    required property var row
    property bool copied: false

    objectName: "recTrViewer"
    spacing: 4
    readonly property int state: root.hub.rev >= 0 && root.hub.trOpen.length >= 0 ? root.hub.trState(root.row.id) : 0
    readonly property string text: root.state === 2 ? root.hub.trText(root.row.id) : ""

    // Later: the load publishes a change of the hub, which the pane's own bindings read.
    Component.onCompleted: Qt.callLater(root.hub.ensureTranscriptOf, root.row.id)

    Item { width: 1; height: 4 }
    PgFlatStyle {
        objectName: "recTrBack"
        x: -6
        radius: 8
        fill: "transparent"
        topPadding: 4; leftPadding: 6; bottomPadding: 4; rightPadding: 10
        Accessible.name: qsTr("Back to transcripts")
        ToolTip.text: qsTr("Back to transcripts")
        ToolTip.visible: hovered
        contentItem: Row {
            spacing: 6
            ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "arrow.left"; size: 13; color: TdxRoles.pageInk }
            Text { text: qsTr("Transcripts"); font: PgLook.font(13.5, 400); color: TdxRoles.pageInk }
        }
        onClicked: root.hub.trOpen = ""
    }
    Item { width: 1; height: 2 }
    Text { width: Math.min(820, parent.width); wrapMode: Text.Wrap; text: root.row.title; font: PgLook.font(20, 600); color: TdxRoles.pageInk }
    Text { text: root.row.trSubtitle; font: PgLook.font(13, 400); color: TdxRoles.recMetaInk }
    Row {
        visible: root.state === 2 || root.row.mine
        topPadding: 12
        bottomPadding: 4
        spacing: 10
        PgFlatStyle {
            objectName: "recTrCopy"
            visible: root.state === 2
            radius: 8
            fill: TdxRoles.quietButton
            topPadding: 7; bottomPadding: 7; leftPadding: 16; rightPadding: 16
            Accessible.name: qsTr("Copy the whole transcript text")
            ToolTip.text: Accessible.name
            ToolTip.visible: hovered
            contentItem: Text { text: root.copied ? qsTr("Copied") : qsTr("Copy transcript"); font: PgLook.font(14, 400); color: TdxRoles.pageInk }
            onClicked: { root.hub.copyText(root.text); root.copied = true }
        }
        PgFlatStyle {
            objectName: "recTrPlay"
            visible: root.row.mine
            readonly property bool player: root.hub.rev >= 0 && root.hub.openMethod() === 0 && root.hub.playerOn()
            radius: 8
            fill: TdxRoles.quietButton
            topPadding: 7; bottomPadding: 7; leftPadding: 16; rightPadding: 16
            Accessible.name: player ? qsTr("Play the recording") : qsTr("The recording and its transcript on the website")
            ToolTip.text: Accessible.name
            ToolTip.visible: hovered
            contentItem: Text { text: parent.player ? qsTr("Play recording") : qsTr("Open recording \u2197"); font: PgLook.font(14, 400); color: TdxRoles.pageInk }
            onClicked: { root.hub.noteViewed(root.row.id); root.hub.openRecording(root.row.id) }
        }
    }
    Item { width: 1; height: 10 }
    Rectangle {
        width: Math.min(820, parent.width)
        height: root.state === 2 ? Math.min(520, body.implicitHeight + 32) : stateRow.implicitHeight + 36
        radius: 12
        color: TdxRoles.panelFill
        border.width: 1
        border.color: TdxRoles.pageDivider
        Flickable {
            visible: root.state === 2
            anchors { fill: parent; leftMargin: 20; rightMargin: 20; topMargin: 16; bottomMargin: 16 }
            contentHeight: body.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar {}
            PgRecTranscriptText { id: body; width: parent.width; text: root.text }
        }
        Row {
            id: stateRow
            visible: root.state !== 2
            anchors { left: parent.left; verticalCenter: parent.verticalCenter; leftMargin: 20 }
            spacing: 10
            BusyIndicator { visible: root.state <= 1; running: visible; width: 20; height: 20 }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.state <= 1 ? qsTr("Loading transcript\u2026") : root.state === 4 ? qsTr("This recording has no transcript yet.") : qsTr("Could not load the transcript.")
                font: PgLook.font(13.5, 400)
                color: TdxRoles.recMetaInk
            }
            PgFlatStyle {
                objectName: "recTrRetry"
                visible: root.state === 3
                radius: 8
                fill: TdxRoles.quietButton
                topPadding: 4; leftPadding: 12; bottomPadding: 5; rightPadding: 12
                Accessible.name: qsTr("Try again")
                contentItem: Text { text: qsTr("Try again"); font: PgLook.font(14, 400); color: TdxRoles.pageInk }
                onClicked: root.hub.retryTranscript(root.row.id)
            }
        }
    }
}
