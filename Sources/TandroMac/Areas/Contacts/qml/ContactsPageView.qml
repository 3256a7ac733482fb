import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Contacts

// The Contacts page: the lists to choose from, the searchable list of people, and the chosen
// person's card with the info bar. Loads the directory each time it comes on screen.
Item {
    id: page
    objectName: "contactsPage"

    property bool inviteOpen: false

    Component.onCompleted: PgContactsModel.onShow()

    component NavRow: PgFlatStyle {
        id: nav
        required property int glyph
        required property string title
        required property var count
        required property int choice
        property string deptName: ""
        readonly property bool chosen: PgContactsModel.filter === choice && (choice !== 3 || PgContactsModel.dept === deptName)
        objectName: "contactsNav:" + title
        width: parent.width
        height: 34
        radius: 6
        fill: chosen ? PgPal.c(0xECEBFF) : "transparent"
        leftPadding: 11
        rightPadding: 11
        onClicked: {
            PgContactsModel.dept = deptName
            PgContactsModel.filter = choice
        }
        Accessible.name: title
        contentItem: Item {
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                PgIcon { anchors.verticalCenter: parent.verticalCenter; glyph: nav.glyph; size: 14; rgb: 0x4B4860 }
                PgText { text: nav.title; size: 14; weight: nav.chosen ? 600 : 400; rgb: 0x16141F }
            }
            PgText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: nav.count !== undefined
                text: nav.count === undefined ? "" : String(nav.count)
                size: 13
                weight: 400
                rgb: 0x6E7680
            }
        }
    }

    // The lists.
    Column {
        id: left
        width: 240
        height: parent.height
        topPadding: 18
        leftPadding: 10
        rightPadding: 10
        spacing: 2
        Item {
            width: parent.width - 20
            height: 40
            PgText {
                x: 11
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Contacts")
                size: 20
                weight: 700
                rgb: 0x16141F
            }
            PgFlatStyle {
                objectName: "contactsInvite"
                visible: PgContactsModel.isAdmin
                anchors.right: parent.right
                anchors.rightMargin: 3
                anchors.verticalCenter: parent.verticalCenter
                radius: 16
                fill: "transparent"
                implicitWidth: 32
                implicitHeight: 32
                ToolTip.text: qsTr("Invite a teacher")
                ToolTip.visible: hovered
                Accessible.name: qsTr("Invite a teacher")
                onClicked: page.inviteOpen = true
                contentItem: Rectangle {
                    radius: 16
                    gradient: Gradient {
                        GradientStop { position: 0; color: TdxTheme.rgb(0x6D28D9) }
                        GradientStop { position: 1; color: TdxTheme.rgb(0x5B21B6) }
                    }
                    ShSymbol { anchors.centerIn: parent; name: "plus"; size: 14; color: "white" }
                }
            }
        }
        Column {
            width: parent.width - 20
            spacing: 2
            NavRow { glyph: 0xE716; title: qsTr("All contacts"); count: PgContactsModel.loaded ? PgContactsModel.all : undefined; choice: 0 }
            NavRow { glyph: 0xE734; title: qsTr("Starred"); count: PgContactsModel.loaded ? PgContactsModel.starredCount : undefined; choice: 1 }
            Rectangle { width: parent.width; height: 1; color: PgPal.c(0xDFE3E8) }
            PgText { leftPadding: 11; topPadding: 4; bottomPadding: 6; text: qsTr("Groups"); size: 14; weight: 400; rgb: 0x4B4860 }
            NavRow { glyph: 0xE825; title: qsTr("Company directory"); count: PgContactsModel.loaded ? PgContactsModel.company : undefined; choice: 2 }
            Repeater {
                model: PgContactsModel.depts
                NavRow {
                    required property var modelData
                    glyph: 0xE716
                    title: modelData.name
                    count: modelData.count
                    choice: 3
                    deptName: modelData.name
                }
            }
        }
    }
    Rectangle { x: left.width; width: 1; height: parent.height; color: PgPal.c(0xDFE3E8) }

    // The people.
    Item {
        id: middle
        x: left.width + 1
        width: 300
        height: parent.height
        PgContactsField {
            id: search
            objectName: "contactsSearch"
            x: 14
            y: 16
            width: parent.width - 28
            placeholderText: qsTr("Search contacts")
            text: PgContactsModel.query
            onTextEdited: PgContactsModel.query = text
            Accessible.name: qsTr("Search contacts")
        }
        PgText {
            id: head
            x: 18
            anchors.top: search.bottom
            anchors.topMargin: 12
            text: PgContactsModel.filter === 1 ? qsTr("Starred") : PgContactsModel.filter === 2 ? qsTr("Company directory")
                : PgContactsModel.filter === 3 ? PgContactsModel.dept : qsTr("All contacts")
            size: 13
            weight: 600
            rgb: 0x4B4860
        }
        ListView {
            id: people
            objectName: "contactsList"
            anchors.top: head.bottom
            anchors.topMargin: 6
            anchors.bottom: parent.bottom
            x: 8
            width: parent.width - 16
            clip: true
            model: PgContactsModel
            ScrollBar.vertical: ScrollBar {}
            delegate: PgFlatStyle {
                id: person
                required property string userId
                required property string name
                required property string subline
                objectName: "contactRow:" + name
                width: people.width
                height: 52
                radius: 6
                fill: PgContactsModel.sel === userId ? PgPal.c(0xECEBFF) : "transparent"
                leftPadding: 10
                onClicked: PgContactsModel.sel = userId
                Accessible.name: name
                contentItem: Row {
                    spacing: 10
                    PgContactAvatar { anchors.verticalCenter: parent.verticalCenter; name: person.name; size: 34 }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: person.width - 70
                        PgText { width: parent.width; text: person.name; size: 14; weight: 500; rgb: 0x16141F; elide: Text.ElideRight }
                        PgText { visible: person.subline.length > 0; width: parent.width; text: person.subline; size: 12.5; weight: 400; rgb: 0x6E7680; elide: Text.ElideRight }
                    }
                }
            }
            PgText {
                objectName: "contactsEmpty"
                visible: PgContactsModel.loaded && people.count === 0
                x: 10
                y: 10
                width: people.width - 20
                wrapMode: Text.Wrap
                text: PgContactsModel.query.length > 0 ? qsTr("No contacts match your search.")
                    : PgContactsModel.filter === 1 ? qsTr("No starred contacts. Open someone's profile and star them to keep them here.")
                    : qsTr("No contacts here yet.")
                size: 13.5
                weight: 400
                rgb: 0x6E7680
            }
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20
                running: !PgContactsModel.loaded
                visible: running
            }
        }
    }
    Rectangle { x: middle.x + middle.width; width: 1; height: parent.height; color: PgPal.c(0xDFE3E8) }

    PgContactCard {
        x: middle.x + middle.width + 1
        width: parent.width - x
        height: parent.height
    }

    Popup {
        id: invitePop
        objectName: "contactsInvitePop"
        modal: true
        visible: page.inviteOpen
        anchors.centerIn: parent
        padding: 0
        onClosed: page.inviteOpen = false
        background: ShRoundFill { radius: 10; color: PgPal.c(0xFFFFFE) }
        contentItem: Loader {
            active: page.inviteOpen
            sourceComponent: PgContactsInvite {
                onClose: page.inviteOpen = false
            }
        }
    }
}
