import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Whiteboard

// The live board over the meeting's stage: a bar with the title, who shares and the sharer's
// controls, the board, and the editor's tool strip for those who may edit. Invisible and click-through
// while no board is live. Shown, it binds the live board to the meeting; gone, it resets it.
Item {
    id: view
    required property var session
    readonly property var live: PgWbLive.meeting

    objectName: "wbOverlay"
    visible: live.active

    Component.onCompleted: if (session) live.attachTo(session.features.dataChannel, session.meetingId)
    Component.onDestruction: live.reset()

    // The live board's sentence goes to the meeting's notice once.
    Timer {
        interval: 1000
        repeat: true
        running: view.live.note.length > 0
        onTriggered: {
            const text = view.live.takeNote();
            if (text.length > 0 && view.session)
                view.session.cards.noticeFor(text, 2500);
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        color: TdxTheme.mtMenu

        Rectangle {
            id: bar
            width: parent.width
            height: 44
            color: TdxRoles.mtPanel

            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Text {
                    objectName: "wbTitle"
                    text: view.live.boardTitle
                    font: TdxTheme.font(14, 600)
                    color: "white"
                }
                Text {
                    objectName: "wbStatus"
                    text: view.live.statusText
                    font: TdxTheme.font(12)
                    color: TdxTheme.mtQuietInk
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                visible: view.live.iAmHost
                CheckBox {
                    objectName: "wbAllowEdit"
                    text: "Allow participants to edit"
                    checked: view.live.allowEdit
                    onToggled: view.live.setAllowEdit(checked)
                    palette.windowText: "white"
                }
                Button {
                    objectName: "wbStop"
                    text: "Stop sharing"
                    onClicked: view.live.stop()
                    palette.buttonText: "white"
                    background: Rectangle {
                        radius: 8
                        color: parent.down ? TdxRoles.wbStopPressed : TdxRoles.wbStop
                    }
                }
            }
        }

        PgWbCanvasView {
            id: canvas
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            live: view.live
            // The board keeps its paper colours on the meeting's dark stage.
            dark: false
        }

        // The tool strip and its options act on the live board's store.
        PgWbEditor {
            id: liveTools
            store: PgWbStore
            live: view.live
        }
        PgWbToolbar {
            anchors.left: canvas.left
            anchors.leftMargin: 12
            anchors.verticalCenter: canvas.verticalCenter
            visible: view.live.mayEdit
            editor: liveTools
        }
    }
}
