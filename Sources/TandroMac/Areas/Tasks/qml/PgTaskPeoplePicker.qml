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
        if (root.page.people.length === 0)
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
                visible: root.page.people.length === 0 || root.page.pickRows.length === 0
                leftPadding: 8
                rightPadding: 8
                topPadding: 6
                bottomPadding: 6
                text: root.page.people.length === 0 ? qsTr("Loading people…")
                      : root.page.pickFull ? qsTr("A task can have up to 50 people.") : qsTr("No people found")
                font: PgLook.font(13, 400)
                color: root.muted
            }
            Repeater {
                model: root.page.people.length > 0 ? root.page.pickRows : []
                PgFlatStyle {
                    id: person
                    required property var modelData
                    objectName: "taskPick:" + modelData.name
                    width: list.width
                    radius: 6
                    fill: PgLook.clear()
                    enabled: !root.page.pickFull
                    leftPadding: 6
                    rightPadding: 6
                    topPadding: 5
                    bottomPadding: 5
                    Accessible.name: modelData.name
                    onClicked: root.store.assign(modelData.id)
                    contentItem: Row {
                        spacing: 10
                        PgTaskAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: person.modelData.name
                            side: 28
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: person.width - 50
                            Text {
                                width: parent.width
                                text: person.modelData.name
                                elide: Text.ElideRight
                                font: PgLook.font(13, 400)
                                color: root.ink
                            }
                            Text {
                                visible: person.modelData.email.length > 0
                                width: parent.width
                                text: person.modelData.email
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
