import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// Who has access to the open board; inviting by e-mail address and taking access away.
Column {
    id: root
    required property string boardId
    required property string title
    required property bool readOnly
    required property string meName
    required property string meId
    required property string ownerId
    required property string ownerName
    signal copy

    objectName: "wbSharePanel"
    width: 380
    padding: 16
    spacing: 10
    Component.onCompleted: share.load()

    PgWbShare {
        id: share
        boardId: root.boardId
        ownerId: root.ownerId
        ownerName: root.ownerName
        meId: root.meId
        meName: root.meName
    }

    Text {
        text: "Share \u201C" + root.title + "\u201D"
        font: TdxTheme.font(16, Font.DemiBold)
        color: TdxRoles.pageInk
        width: root.width - 32
        elide: Text.ElideRight
    }
    Row {
        visible: !root.readOnly && root.boardId.length > 0
        width: root.width - 32
        TextField {
            id: email
            objectName: "wbShareEmail"
            width: parent.width - role.width - invite.width - 12
            height: 34
            placeholderText: "Add people by email"
            font: TdxTheme.font(14)
            text: share.email
            onTextEdited: share.email = text
            onAccepted: share.invite()
        }
        ComboBox {
            id: role
            objectName: "wbShareRole"
            leftInset: 6
            rightInset: 6
            width: 108
            height: 34
            model: ["Editor", "Viewer"]
            currentIndex: share.roleIndex
            onActivated: index => share.roleIndex = index
        }
        PgWbBlueButton {
            id: invite
            objectName: "wbShareInvite"
            height: 34
            label: "Invite"
            labelSize: 14
            enabled: !share.inviting
            onClicked: share.invite()
        }
    }
    Text {
        objectName: "wbShareNote"
        visible: share.note.length > 0
        width: root.width - 32
        wrapMode: Text.Wrap
        text: share.note
        font: TdxTheme.font(12)
        color: TdxRoles.pageTipInk
    }
    Column {
        visible: root.boardId.length > 0
        width: root.width - 32
        spacing: 6
        topPadding: 4
        Text {
            text: "People with access"
            font: TdxTheme.font(13, Font.DemiBold)
            color: TdxRoles.pageInk
        }
        // The people scroll once there are more than fit in 240.
        Flickable {
            id: people
            objectName: "wbSharePeople"
            width: parent.width
            height: Math.min(list.implicitHeight, 240)
            contentHeight: list.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator { active: people.contentHeight > people.height }
            Column {
                id: list
                width: people.width
                spacing: 6
                BusyIndicator {
                    visible: share.loading
                    running: share.loading
                    width: 20
                    height: 20
                }
                Text {
                    visible: !share.loading && share.failed
                    text: "Could not load the people with access."
                    font: TdxTheme.font(13)
                    color: TdxRoles.pageTipInk
                }
                Repeater {
                    model: share.loading || share.failed ? [] : share.people
                    delegate: Item {
                        id: person
                        required property var model
                        readonly property string shown: model.name.length > 0 ? model.name : model.email
                        readonly property bool owner: model.role === "owner"
                        objectName: "wbSharePerson:" + shown
                        width: parent.width
                        height: 32
                        PgWbAvatar { id: face; anchors.verticalCenter: parent.verticalCenter; name: person.shown; size: 28 }
                        Column {
                            anchors.left: face.right
                            anchors.leftMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                text: person.model.you ? person.shown + " (you)" : person.shown
                                font: TdxTheme.font(13)
                                color: TdxRoles.pageInk
                            }
                            Text {
                                visible: person.model.name.length > 0 && person.model.email.length > 0
                                text: person.model.email
                                font: TdxTheme.font(11.5)
                                color: TdxRoles.pageTipInk
                            }
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: person.owner ? "Owner"
                                      : person.model.role === "editor" ? "Editor"
                                      : person.model.role.length > 0 ? "Viewer" : ""
                                font: TdxTheme.font(12.5)
                                color: TdxRoles.pageTipInk
                            }
                            PgWbChromeButton {
                                visible: !root.readOnly && person.model.userId.length > 0 && !person.owner
                                         && !person.model.you
                                symbol: "xmark"
                                tip: "Remove access"
                                glyph: 12
                                side: 30
                                onClicked: share.remove(person.model.userId)
                            }
                        }
                    }
                }
                Text {
                    visible: !share.loading && !share.failed && share.people.count <= 1
                    text: "Not shared with anyone yet."
                    font: TdxTheme.font(13)
                    color: TdxRoles.pageTipInk
                }
            }
        }
    }
    Rectangle {
        width: root.width - 32
        height: 1
        color: TdxRoles.popupLine
    }
    Item {
        width: root.width - 32
        height: Math.max(footer.implicitHeight, 32)
        Text {
            id: footer
            width: parent.width - link.width - 8
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            text: "People in your academy who have access can open this link."
            font: TdxTheme.font(12)
            color: TdxRoles.pageTipInk
        }
        PgFlatStyle {
            id: link
            objectName: "wbShareCopy"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            radius: 8
            fill: "transparent"
            leftPadding: 12
            rightPadding: 12
            height: 32
            text: "Copy link"
            Accessible.name: text
            enabled: root.boardId.length > 0
            onClicked: root.copy()
            contentItem: Row {
                spacing: 6
                ShSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "link"
                    size: 14
                    color: TdxRoles.pageVioletMark
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: link.text
                    font: TdxTheme.font(13, Font.DemiBold)
                    color: TdxRoles.pageVioletMark
                }
            }
            ShRoundFill {
                anchors.fill: parent
                radius: 8
                color: "transparent"
                edgeWidth: 1
                edge: TdxRoles.wbPopupEdge
            }
        }
    }
}
