import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The new direct-message picker: the academy's teachers and admins, found by any part of their
// name; a click closes it and opens the chat. It opens once the people have loaded (or failed).
ShFitPopup {
    id: root
    objectName: "chatNewDmPicker"
    width: 324
    // 12 around the picker; 6 above and below and 4 beside inside it.
    topPadding: 18
    bottomPadding: 18
    leftPadding: 16
    rightPadding: 16
    property var people: []
    property string error: ""
    property string filter: ""

    background: Rectangle {
        color: TdxRoles.panelFill
        border.color: TdxRoles.pageLine
        radius: 8
    }

    // Loads the people, then opens.
    function start() {
        PgChatModel.askPeople()
    }
    Connections {
        target: PgChatModel
        function onPeopleLoaded(error, people) {
            root.filter = ""
            root.error = error
            root.people = people
            root.open()
        }
    }
    // Names that hold the search text anywhere, in any case.
    readonly property var shown: {
        const f = filter.toLowerCase()
        return f.length === 0 ? people : people.filter(p => p.name.toLowerCase().includes(f))
    }
    Column {
        width: parent.width
        spacing: 6
        PgText {
            text: qsTr("New chat")
            size: 14
            color: TdxRoles.chatInk
            weight: 600
        }
        PgText {
            visible: root.error.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.error
            size: 13
            color: TdxRoles.chatSecondInk
            weight: 400
        }
        TextField {
            objectName: "chatPeopleSearch"
            visible: root.error.length === 0
            width: parent.width
            font: PgLook.font(13, 400)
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
            color: TdxRoles.chatSecondInk
            weight: 400
        }
        ListView {
            objectName: "chatPeople"
            visible: root.error.length === 0
            width: parent.width
            height: Math.min(contentHeight, 320)
            clip: true
            spacing: 2
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
            }
            model: root.shown
            delegate: PgFlatStyle {
                id: person
                required property var modelData
                width: ListView.view.width
                height: 40
                radius: 6
                fill: "transparent"
                leftPadding: 8
                rightPadding: 8
                text: modelData.name
                Accessible.role: Accessible.Button
                Accessible.name: text
                contentItem: Row {
                    spacing: 10
                    PgAvatar {
                        anchors.verticalCenter: parent.verticalCenter
                        name: person.modelData.name
                        size: 28
                    }
                    PgText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 210)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        text: person.modelData.name
                        size: 13.5
                        color: TdxRoles.chatInk
                        weight: 400
                    }
                }
                onClicked: {
                    root.close()
                    PgChatModel.openDmNow(modelData.id)
                }
            }
        }
    }
}
