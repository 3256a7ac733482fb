import QtQuick
import QtQuick.Controls
import Tandro.Pages
import Tandro.Chat

// The new-channel form: a name of at least two characters; the service's refusal shows here.
Popup {
    id: root
    objectName: "chatNewChannelForm"
    width: 280
    property string error: ""

    onOpened: {
        error = ""
        name.text = ""
    }
    Connections {
        target: PgChatModel
        function onChannelDone(error) {
            root.error = error
            if (error.length === 0)
                root.close()
        }
    }
    Column {
        width: parent.width
        spacing: 8
        TextField {
            id: name
            objectName: "chatChannelName"
            width: parent.width
            maximumLength: 80
            placeholderText: qsTr("Channel name")
        }
        PgText {
            visible: root.error.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.error
            size: 12
            rgb: 0xC22826
            weight: 400
        }
        ChatButton {
            text: qsTr("Create")
            enabled: name.text.trim().length >= 2
            onClicked: PgChatModel.createChannelNow(name.text.trim())
        }
    }
}
