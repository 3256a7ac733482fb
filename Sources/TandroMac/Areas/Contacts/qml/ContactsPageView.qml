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
    // The shell keeps a page alive while another shows: each return loads it afresh.
    onVisibleChanged: {
        if (visible)
            PgContactsModel.onShow()
    }

    component NavRow: PgFlatStyle {
        id: nav
        required property int glyph
        required property string title
        required property var count
        required property int choice
        property string deptName: ""
        property real indent: 0
        readonly property bool chosen: PgContactsModel.filter === choice && (choice !== 3 || PgContactsModel.dept === deptName)
        // The accent's pale fill and ink have dark partners of their own.
        readonly property color ink: chosen ? TdxRoles.contactChosenInk : TdxRoles.pageInk
        objectName: "contactsNav:" + title
        width: 256
        height: 32
        radius: 8
        fill: chosen ? TdxRoles.pageLilacFill : "transparent"
        leftPadding: 11 + indent
        rightPadding: 12
        onClicked: {
            PgContactsModel.filter = choice
            PgContactsModel.dept = deptName
        }
        Accessible.name: title
        contentItem: Item {
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - countText.width
                ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: PgGlyph.symbol(nav.glyph); size: 15; color: nav.ink }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 15
                    leftPadding: 9
                    rightPadding: 8
                    elide: Text.ElideRight
                    text: nav.title
                    font: PgLook.font(14, 400)
                    color: nav.ink
                }
            }
            Text {
                id: countText
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: nav.count !== undefined
                text: nav.count === undefined ? "" : String(nav.count)
                font: PgLook.font(14, 400)
                color: nav.ink
            }
        }
    }

    // The lists.
    Column {
        id: left
        width: 279
        height: parent.height
        Item {
            width: parent.width
            height: 64
            Text {
                x: 20.7
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Contacts")
                font: PgLook.font(16, 700)
                color: TdxRoles.pageInk
            }
            PgFlatStyle {
                objectName: "contactsInvite"
                visible: PgContactsModel.isAdmin
                anchors.right: parent.right
                anchors.rightMargin: 13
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
                        GradientStop { position: 0; color: TdxTheme.violet }
                        GradientStop { position: 1; color: TdxTheme.violetDeep }
                    }
                    ShSymbol { anchors.centerIn: parent; name: "plus"; size: 14; color: "white" }
                }
            }
        }
        Column {
            x: 12
            topPadding: 9
            width: parent.width - 12
            NavRow { glyph: 0xE779; title: qsTr("All contacts"); count: PgContactsModel.loaded ? PgContactsModel.all : undefined; choice: 0 }
            NavRow { glyph: 0xE734; title: qsTr("Starred"); count: PgContactsModel.loaded ? PgContactsModel.starredCount : undefined; choice: 1 }
            Item {
                width: 256
                height: 25
                Rectangle { x: 10; y: 12; width: 236; height: 1; color: TdxRoles.pageLine }
            }
            Text { leftPadding: 11; topPadding: 4; bottomPadding: 6; text: qsTr("Groups"); font: PgLook.font(14, 400); color: TdxRoles.pageMutedInk }
            NavRow { glyph: 0xE825; title: qsTr("Company directory"); count: PgContactsModel.loaded ? PgContactsModel.company : undefined; choice: 2; indent: 25 }
            Repeater {
                model: PgContactsModel.depts
                NavRow {
                    required property string name
                    required property int members
                    glyph: 0xE716
                    title: name
                    count: members
                    choice: 3
                    deptName: name
                    indent: 25
                }
            }
        }
    }
    Rectangle { x: left.width; width: 1; height: parent.height; color: TdxRoles.pageLine }

    // The people.
    Item {
        id: middle
        x: left.width + 1
        width: 299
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
        Text {
            id: head
            x: 18
            anchors.top: search.bottom
            anchors.topMargin: 12
            text: PgContactsModel.filter === 1 ? qsTr("Starred") : PgContactsModel.filter === 2 ? qsTr("Company directory")
                : PgContactsModel.filter === 3 ? PgContactsModel.dept : qsTr("All contacts")
            font: PgLook.font(13, 600)
            color: TdxRoles.pageMutedInk
        }
        PgKeyCatcher {
            objectName: "contactsKeys"
            slot: "contacts.list"
        }
        ListView {
            id: people
            objectName: "contactsList"
            anchors.top: head.bottom
            anchors.topMargin: 6
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            x: 6
            width: parent.width - 12
            clip: true
            model: PgContactsModel.loaded ? PgContactsModel : null
            ScrollBar.vertical: ScrollBar {}
            delegate: PgFlatStyle {
                id: person
                required property string userId
                required property string name
                required property string subline
                required property bool starred
                readonly property bool chosen: PgContactsModel.sel === userId
                readonly property bool mine: userId === PgContactsModel.userId
                objectName: "contactRow:" + name
                width: people.width
                height: 52
                radius: 8
                fill: chosen ? TdxRoles.pageLilacFill : "transparent"
                leftPadding: 10
                rightPadding: 10
                onClicked: PgContactsModel.sel = userId
                Accessible.name: name
                PgKeyRow {
                    keys: PgFocus.keys("contacts.list")
                    rowId: person.userId
                    ringRadius: 6
                    space: person.parent
                    action: () => { PgContactsModel.sel = person.userId }
                }
                contentItem: Row {
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36
                        PgContactAvatar { y: 4; name: person.name; size: 32 }
                        // Only the signed-in user's own presence is known here.
                        ShRoundFill {
                            objectName: person.mine ? "contactOwnDot" : "contactDot"
                            x: 24
                            width: 12
                            height: 12
                            radius: 6
                            color: person.mine ? PgContactsModel.presenceColor(PgContactsModel.ownPresence) : TdxRoles.panelFill
                            edge: person.mine ? TdxRoles.panelFill : TdxRoles.presenceOffEdge
                            edgeWidth: 2
                            readonly property string tip: person.mine ? PgContactsModel.presenceText(PgContactsModel.ownPresence) : ""
                            HoverHandler { id: dotHover; enabled: person.mine }
                            ToolTip.visible: dotHover.hovered && tip.length > 0
                            ToolTip.text: tip
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: person.availableWidth - 36 - (star.visible ? star.width : 0)
                        leftPadding: 10
                        rightPadding: 6
                        Text {
                            objectName: "contactRowName"
                            width: parent.width - 16
                            elide: Text.ElideRight
                            text: person.mine ? person.name + qsTr(" (You)") : person.name
                            font: PgLook.font(14, 400)
                            color: person.chosen ? TdxRoles.contactChosenInk : TdxRoles.pageInk
                        }
                        Text { visible: person.subline.length > 0; width: parent.width - 16; text: person.subline; font: PgLook.font(12, 400); color: TdxRoles.pageHintInk; elide: Text.ElideRight }
                    }
                    ShSymbol {
                        id: star
                        visible: person.starred
                        anchors.verticalCenter: parent.verticalCenter
                        name: PgGlyph.symbol(0xE735)
                        size: 12
                        color: TdxTheme.teal
                    }
                }
            }
            Text {
                objectName: "contactsEmpty"
                visible: PgContactsModel.loaded && people.count === 0
                x: 10
                y: 10
                width: people.width - 20
                wrapMode: Text.Wrap
                text: PgContactsModel.query.length > 0 ? qsTr("No contacts match your search.")
                    : PgContactsModel.filter === 1 ? qsTr("No starred contacts. Open someone's profile and star them to keep them here.")
                    : qsTr("No contacts here yet.")
                font: PgLook.font(13.5, 400)
                color: TdxRoles.pageHintInk
            }
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20
                running: !PgContactsModel.loaded
                visible: running
            }
        }
    }
    Rectangle { x: middle.x + middle.width; width: 1; height: parent.height; color: TdxRoles.pageLine }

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
        background: ShRoundFill { radius: 10; color: TdxRoles.panelFill }
        contentItem: Loader {
            active: page.inviteOpen
            sourceComponent: PgContactsInvite {
                onClose: page.inviteOpen = false
            }
        }
    }
}
