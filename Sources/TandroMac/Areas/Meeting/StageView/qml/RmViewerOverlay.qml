import QtQuick
import Tandro.ShellKit

// Laid over a remote shared-screen tile: the banner while this viewer asks for or controls
// that screen, the input surface while it controls, and the viewer's short note.
Item {
    id: overlay
    required property var viewer
    required property string tileId

    readonly property string sharer: viewer ? viewer.tileSharer(tileId) : ""
    readonly property bool mine: viewer !== null && sharer !== "" && viewer.state !== 0 && viewer.sharerId === sharer
    // Re-read whenever the viewer's state changes.
    readonly property bool offerable: viewer !== null && viewer.state === 0 && viewer.canOffer(tileId)
    property bool confirming: false

    Component.onCompleted: if (viewer) viewer.viewed(tileId, true)
    Component.onDestruction: if (viewer) viewer.viewed(tileId, false)

    Loader {
        anchors.fill: parent
        active: overlay.mine && overlay.viewer.state === 2
        sourceComponent: RmSurface { viewer: overlay.viewer }
    }

    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 6
        active: overlay.mine
        sourceComponent: RmBannerView {
            text: overlay.viewer.bannerText
            asking: overlay.viewer.state === 1
            onPressed: overlay.viewer.bannerButton()
        }
    }

    Rectangle {
        visible: overlay.mine && overlay.viewer.note !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        width: Math.min(noteText.implicitWidth, 480) + 24
        height: noteText.implicitHeight + 12
        radius: 8
        color: TdxRoles.rmScrim

        Text {
            id: noteText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 480)
            text: overlay.viewer ? overlay.viewer.note : ""
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font: TdxTheme.font(12.5)
            color: "white"
        }
    }

    // Until the stage's options menu carries it: the request, after a confirmation.
    Rectangle {
        objectName: "requestRemote"
        visible: overlay.offerable && !overlay.confirming
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        width: requestText.implicitWidth + 20
        height: requestText.implicitHeight + 8
        radius: 6
        color: TdxRoles.rmPanel
        Accessible.role: Accessible.Button
        Accessible.name: requestText.text
        Text {
            id: requestText
            anchors.centerIn: parent
            text: "Request remote control"
            font: TdxTheme.font(12)
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: overlay.confirming = true
        }
    }

    Rectangle {
        objectName: "confirmRequest"
        visible: overlay.confirming && overlay.offerable
        anchors.centerIn: parent
        width: 340
        height: confirmColumn.implicitHeight + 28
        radius: 8
        color: "white"

        Column {
            id: confirmColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8
            Text {
                text: "Request remote control"
                font: TdxTheme.font(14, Font.Bold)
                color: TdxRoles.rmCardInk
            }
            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: "You are requesting remote control of " + (overlay.viewer ? overlay.viewer.sharerNameFor(overlay.tileId) : "") + "'s screen."
                font: TdxTheme.font(13)
                color: TdxRoles.rmCardBody
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Rectangle {
                    objectName: "confirmCancel"
                    width: cancelText.implicitWidth + 28
                    height: cancelText.implicitHeight + 8
                    radius: 6
                    border.width: 1
                    border.color: TdxRoles.rmCardEdge
                    Accessible.role: Accessible.Button
                    Accessible.name: cancelText.text
                    Text {
                        id: cancelText
                        anchors.centerIn: parent
                        text: "Cancel"
                        font: TdxTheme.font(13)
                        color: TdxRoles.rmCardInk
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: overlay.confirming = false
                    }
                }
                Rectangle {
                    objectName: "confirmSend"
                    width: sendText.implicitWidth + 28
                    height: sendText.implicitHeight + 8
                    radius: 6
                    color: TdxTheme.brand
                    Accessible.role: Accessible.Button
                    Accessible.name: sendText.text
                    Text {
                        id: sendText
                        anchors.centerIn: parent
                        text: "Request"
                        font: TdxTheme.font(13, Font.DemiBold)
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            overlay.confirming = false
                            overlay.viewer.request(overlay.tileId)
                        }
                    }
                }
            }
        }
    }
}
