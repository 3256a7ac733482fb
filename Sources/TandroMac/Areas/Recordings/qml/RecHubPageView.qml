import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings
import Tandro.Record

// The Recordings page: the error bar, then either the recording open in the page (its detail or
// the embedded player) or the navigation column beside the pane column; the toast over them.
Item {
    id: root
    objectName: "recHubPage"

    property var hub: PgRecHub
    readonly property color page: TdxRoles.pageFill

    // Set once the page has appeared, so a recording left open before is never started again.
    property bool appeared: false
    readonly property var openRow: root.hub.openId.length > 0 ? root.hub.rowInfo(root.hub.openId) : ({})
    readonly property bool hasOpen: root.appeared && root.openRow.id !== undefined

    Component.onCompleted: {
        root.hub.appear()
        root.appeared = true
    }

    Rectangle { anchors.fill: parent; color: root.page }

    Rectangle {
        id: errorBar
        objectName: "recError"
        visible: root.hub.error.length > 0
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 28; rightMargin: 28; topMargin: visible ? 12 : 0 }
        height: visible ? Math.max(48, errorText.implicitHeight + 16) : 0
        radius: 4
        color: TdxRoles.recErrorFill
        Text {
            id: errorText
            anchors { left: parent.left; right: closeError.left; verticalCenter: parent.verticalCenter; leftMargin: 12 }
            text: root.hub.error
            wrapMode: Text.Wrap
            font: PgLook.font(14, 400)
            color: TdxRoles.pageInk
        }
        PgFlatStyle {
            id: closeError
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            radius: 4
            fill: "transparent"
            implicitWidth: 32
            implicitHeight: 32
            Accessible.name: qsTr("Close")
            ToolTip.text: qsTr("Close")
            ToolTip.visible: hovered
            contentItem: Item { ShSymbol { anchors.centerIn: parent; name: "xmark"; size: 12; color: TdxRoles.pageInk } }
            onClicked: root.hub.clearError()
        }
    }

    // The recording opened inside the page.
    Flickable {
        id: openView
        objectName: "recEmbedded"
        visible: root.hasOpen
        anchors { left: parent.left; right: parent.right; top: errorBar.bottom; bottom: parent.bottom; leftMargin: 28; rightMargin: 28; topMargin: 21 }
        contentHeight: openCol.implicitHeight + 20
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: openCol
            width: openView.width
            spacing: 0
            readonly property bool embed: root.hub.rev >= 0 && root.hub.openMethod() === 2 && root.openRow.playable === true
            PgFlatStyle {
                id: back
                objectName: "recBack"
                visible: openCol.embed
                radius: 8
                fill: "transparent"
                topPadding: 6; leftPadding: 6; bottomPadding: 6; rightPadding: 10
                Accessible.name: qsTr("Recordings")
                contentItem: Text { text: "\u2039  " + qsTr("Recordings"); font: PgLook.font(14, 600); color: TdxRoles.pageAccent }
                onClicked: root.hub.openId = ""
            }
            PgRecPlayerEmbed {
                id: embed
                player: PgRecPlayer
                visible: openCol.embed
                width: parent.width
                height: visible ? Math.max(420, openView.height - back.height - 10) : 0
                recordingId: root.hasOpen && openCol.embed ? root.hub.openId : ""
                Loader {
                    anchors.fill: parent
                    active: embed.st !== null
                    sourceComponent: PgRecPlayerView { st: embed.st }
                }
                Text {
                    objectName: "recInWindow"
                    visible: embed.inWindow
                    leftPadding: 4
                    topPadding: 12
                    text: qsTr("This recording is open in its own window.")
                    font: PgLook.font(14, 400)
                    color: TdxRoles.pageHintInk
                }
            }
            Loader {
                active: root.hasOpen && !openCol.embed
                width: parent.width
                sourceComponent: PgRecDetail { hub: root.hub; row: root.openRow; width: openCol.width }
            }
        }
    }

    Row {
        id: shell
        visible: !root.hasOpen
        anchors { left: parent.left; right: parent.right; top: errorBar.bottom; bottom: parent.bottom; leftMargin: 28; rightMargin: 28; topMargin: 21 }
        PgRecNav {
            id: nav
            hub: root.hub
            height: parent.height
        }
        PgRecPane {
            hub: root.hub
            width: parent.width - nav.width
            height: parent.height
        }
    }

    Rectangle {
        objectName: "recToast"
        visible: root.hub.toast.length > 0
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 28 }
        width: toastText.implicitWidth + 32
        height: toastText.implicitHeight + 18
        radius: 8
        color: TdxRoles.noticeFill
        Text {
            id: toastText
            anchors.centerIn: parent
            text: root.hub.toast
            font: PgLook.font(13, 400)
            color: TdxRoles.noticeInk
        }
    }
}
