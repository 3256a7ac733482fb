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
        filter = ""
        PgChatModel.askPeople()
    }
    Connections {
        target: PgChatModel
        function onPeopleLoaded(error, people) {
            root.error = error
            root.people = people
        }
    }
    property string filter: ""
    // Names that hold the search text anywhere, in any case.
    readonly property var shown: {
        const f = filter.toLowerCase()
        return people.filter(p => p.name.toLowerCase().includes(f))
    }
    Column {
        anchors.fill: parent
        spacing: 8
        PgText {
            text: qsTr("New chat")
            size: 14
            rgb: 0x2A2B2D
            weight: 600
        }
        PgText {
            visible: root.error.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: root.error
            size: 12
            rgb: 0xC22826
            color: PgPal.c2(0xC22826, 0xFFAAA3)
            weight: 400
        }
        TextField {
            objectName: "chatPeopleSearch"
            visible: root.error.length === 0
            width: parent.width
            placeholderText: qsTr("Search people")
            text: root.filter
            onTextEdited: root.filter = text
        }
        PgText {
            visible: root.error.length === 0 && root.people.length === 0
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("No one else is in your academy yet.")
            size: 13
            rgb: 0x686F79
            weight: 400
        }
        ListView {
            objectName: "chatPeople"
            visible: root.error.length === 0
            width: parent.width
            height: parent.height - y
            clip: true
            model: root.shown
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
}
