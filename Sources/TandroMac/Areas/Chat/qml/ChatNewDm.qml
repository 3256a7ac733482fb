import QtQuick
import QtQuick.Controls
import Tandro.Pages
import Tandro.Chat

// The new direct-message picker: the academy's teachers and admins; a click opens the chat.
Popup {
    id: root
    objectName: "chatNewDmPicker"
    width: 260
    height: 320
    property var people: []
    property string error: ""

    onOpened: {
        error = ""
        PgChatModel.askPeople()
    }
    Connections {
        target: PgChatModel
        function onPeopleLoaded(error, people) {
            root.error = error
            root.people = people
        }
    }
    PgText {
        visible: root.error.length > 0
        width: parent.width
        wrapMode: Text.Wrap
        text: root.error
        size: 12
        rgb: 0xC22826
        weight: 400
    }
    ListView {
        anchors.fill: parent
        clip: true
        model: root.people
        delegate: ItemDelegate {
            required property var modelData
            width: ListView.view.width
            text: modelData.name
            onClicked: {
                root.close()
                PgChatModel.openDmNow(modelData.id)
            }
        }
    }
}
