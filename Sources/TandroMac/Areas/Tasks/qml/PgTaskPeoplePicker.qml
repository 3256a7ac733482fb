import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The academy's people not yet on the task, narrowed by a search; a click adds one and the
// picker stays open for the next.
Column {
    id: root
    required property var store
    required property var page
    readonly property color ink: TdxRoles.pageInk
    readonly property color muted: TdxRoles.taskMutedInk

    width: 304
    padding: 12
    spacing: 8

    function opened() {
        root.page.pickSearch = "";
        if (!root.page.peopleLoaded)
            root.store.peopleLoad();
        search.forceActiveFocus();
    }

    TextField {
        id: search
        objectName: "taskPeopleSearch"
        width: root.width - 24
        placeholderText: qsTr("Search people")
        font: PgLook.font(13, 400)
        color: root.ink
        placeholderTextColor: root.muted
        text: root.page.pickSearch
        onTextEdited: root.page.pickSearch = text
    }
    ScrollView {
        width: root.width - 24
        height: Math.min(300, list.implicitHeight)
        clip: true
        ScrollBar.vertical.policy: list.implicitHeight > 300 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        Column {
            id: list
            width: root.width - 24
            Text {
                visible: !root.page.peopleLoaded || root.page.pickRows.count === 0
                leftPadding: 8
                rightPadding: 8
                topPadding: 6
                bottomPadding: 6
                text: !root.page.peopleLoaded ? qsTr("Loading people…")
                      : root.page.pickFull ? qsTr("A task can have up to 50 people.") : qsTr("No people found")
                font: PgLook.font(13, 400)
                color: root.muted
            }
            Repeater {
                model: root.page.peopleLoaded ? root.page.pickRows : null
                PgFlatStyle {
                    id: person
                    required property string personId
                    required property string name
                    required property string email
                    objectName: "taskPick:" + person.name
                    width: list.width
                    radius: 6
                    fill: PgLook.clear()
                    enabled: !root.page.pickFull
                    leftPadding: 6
                    rightPadding: 6
                    topPadding: 5
                    bottomPadding: 5
                    Accessible.name: person.name
                    onClicked: root.store.assign(person.personId)
                    contentItem: Row {
                        spacing: 10
                        PgTaskAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: person.name
                            side: 28
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: person.width - 50
                            Text {
                                width: parent.width
                                text: person.name
                                elide: Text.ElideRight
                                font: PgLook.font(13, 400)
                                color: root.ink
                            }
                            Text {
                                visible: person.email.length > 0
                                width: parent.width
                                text: person.email
                                elide: Text.ElideRight
                                font: PgLook.font(11.5, 400)
                                color: root.muted
                            }
                        }
                    }
                }
            }
        }
    }
}
