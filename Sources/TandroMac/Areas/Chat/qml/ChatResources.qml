import QtQuick
import Tandro.Pages
import Tandro.Chat

// A meeting chat's resources: its recordings and the links posted in it.
Item {
    id: root
    objectName: "chatResources"

    Column {
        x: 16
        y: 12
        width: parent.width - 32
        spacing: 6
        PgText {
            visible: PgChatModel.resLoading || PgChatModel.resError.length > 0
            text: PgChatModel.resLoading ? qsTr("Loading…") : PgChatModel.resError
            size: 13
            rgb: PgChatModel.resError.length > 0 ? 0xC22826 : 0x686F79
            weight: 400
        }
        PgText {
            text: qsTr("Recordings")
            size: 13
            rgb: 0x16141F
            weight: 600
        }
        Repeater {
            model: PgChatModel.resRecordings
            PgText {
                required property var modelData
                textFormat: Text.PlainText
                text: modelData.label
                size: 13
                rgb: 0x4B4860
                weight: 400
            }
        }
        PgText {
            text: qsTr("Links")
            size: 13
            rgb: 0x16141F
            weight: 600
        }
        Repeater {
            model: PgChatModel.resLinks
            PgText {
                required property var modelData
                width: root.width - 32
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: modelData.label
                size: 13
                rgb: 0x5B21B6
                weight: 400
                MouseArea {
                    anchors.fill: parent
                    onClicked: Qt.openUrlExternally(parent.modelData.url)
                }
            }
        }
    }
}
