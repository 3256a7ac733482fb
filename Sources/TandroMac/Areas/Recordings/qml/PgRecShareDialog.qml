import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// Who may open a recording's share link: the access mode, the people with access, the status
// line and Copy link; "More settings" holds the expiry, downloads and the passcode.
Popup {
    id: root
    objectName: "recShareDialog"

    required property PgRecShare share
    required property string title
    property string creatorName: ""
    // The access option under the pointer, -1 for none.
    property int hoverOpt: -1
    readonly property string ownerName: creatorName !== "" ? creatorName
                                        : PgRecHub.meName !== "" ? PgRecHub.meName : qsTr("Me")

    modal: true
    anchors.centerIn: Overlay.overlay
    padding: 0
    // A small player window keeps the whole sheet inside it; the page scrolls instead.
    height: Math.min(implicitHeight, Overlay.overlay ? Overlay.overlay.height - 24 : implicitHeight)
    visible: share.shown
    onClosed: share.shown = false
    background: Rectangle { radius: 12; color: TdxRoles.panelFill; border.color: TdxRoles.pageDivider }

    // Back and Cancel drop unsaved edits: the service's values are loaded again.
    function backToMain() {
        share.page = 1
        share.loadShare()
    }

    component IconBtn: PgFlatStyle {
        id: btn
        required property string glyph
        required property string help
        property real size: 14
        radius: 6
        fill: "transparent"
        implicitWidth: 36
        implicitHeight: 32
        Accessible.name: help
        ToolTip.text: help
        ToolTip.visible: hovered
        contentItem: Item {
            ShSymbol { anchors.centerIn: parent; name: btn.glyph; size: btn.size; color: TdxRoles.pageInk }
        }
    }

    component Option: Rectangle {
        id: opt
        required property int mode
        required property string glyph
        required property string label
        required property string sub
        readonly property bool picked: root.share.mode === mode
        objectName: "recShareOpt" + mode
        width: parent.width
        implicitHeight: optRow.implicitHeight + 16
        radius: 8
        color: picked ? TdxRoles.recPillOn
                      : root.hoverOpt === mode ? TdxRoles.fieldHoverFill : "transparent"
        Row {
            id: optRow
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Item {
                width: 18; height: 18
                anchors.verticalCenter: parent.verticalCenter
                ShSymbol { anchors.centerIn: parent; name: opt.glyph; size: 14; color: TdxRoles.pageInk }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: optRow.width - 18 - 13 - 2 * optRow.spacing
                Text { text: opt.label; font: PgLook.font(15, 400); color: TdxRoles.pageInk; width: parent.width; elide: Text.ElideRight }
                Text { text: opt.sub; font: PgLook.font(12, 400); color: TdxRoles.pageHintInk; width: parent.width; elide: Text.ElideRight }
            }
            Item {
                width: 13; height: 13
                anchors.verticalCenter: parent.verticalCenter
                ShSymbol { anchors.centerIn: parent; visible: opt.picked; name: "checkmark"; size: 13; color: TdxRoles.pageAccent }
            }
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onEntered: root.hoverOpt = opt.mode
            // Another row may already hold the mark.
            onExited: if (root.hoverOpt === opt.mode) root.hoverOpt = -1
            onClicked: root.share.pickAccess(opt.mode)
        }
    }

    contentItem: ScrollView {
        id: scroll
        objectName: "recShareBody"
        implicitWidth: 496
        implicitHeight: Math.min(560, Math.max(320, (root.share.page === 2 ? page2 : page1).implicitHeight + 48))
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded
        background: Rectangle { color: TdxRoles.panelFill; radius: 12 }

        Item {
            width: scroll.availableWidth
            implicitHeight: (root.share.page === 2 ? page2 : page1).implicitHeight + 48

            Column {
                id: page1
                visible: root.share.page !== 2
                x: 24; y: 24
                width: parent.width - 48
                spacing: 14

                Row {
                    width: parent.width
                    spacing: 10
                    Text { id: shareHead; anchors.verticalCenter: parent.verticalCenter; text: qsTr("Share"); font: PgLook.font(20, 600); color: TdxRoles.pageInk }
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 1; height: 18; color: TdxRoles.pageHintInk; opacity: 0.4 }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(230, implicitWidth)
                        text: root.title
                        font: PgLook.font(15, 400)
                        color: TdxRoles.pageInk
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Item {
                        height: 1
                        width: Math.max(0, parent.width - x - (gear.visible ? gear.width + parent.spacing : 0) - close1.width - parent.spacing)
                    }
                    IconBtn {
                        id: gear
                        objectName: "recShareGear"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.share.on
                        glyph: "gearshape"
                        help: qsTr("More settings")
                        onClicked: root.share.page = 2
                    }
                    IconBtn {
                        id: close1
                        objectName: "recShareClose"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "xmark"
                        size: 12
                        help: qsTr("Close")
                        onClicked: root.share.shown = false
                    }
                }

                Text { text: qsTr("People with access"); font: PgLook.font(13, 400); color: TdxRoles.pageHintInk }
                Item {
                    width: parent.width
                    implicitHeight: ownerText.implicitHeight
                    Text { id: ownerText; x: 12; width: parent.width - 24 - ownerTag.implicitWidth - 12; text: root.ownerName; font: PgLook.font(15, 400); color: TdxRoles.pageInk; elide: Text.ElideRight }
                    Text { id: ownerTag; anchors.right: parent.right; anchors.rightMargin: 12; text: qsTr("Owner"); font: PgLook.font(13, 400); color: TdxRoles.pageInk }
                }
                Rectangle { width: parent.width; height: 1; color: TdxRoles.pageHintInk; opacity: 0.25 }

                Text { text: qsTr("Link access"); font: PgLook.font(13, 400); color: TdxRoles.pageHintInk }
                PgFlatStyle {
                    id: access
                    objectName: "recShareAccess"
                    radius: 6
                    fill: "transparent"
                    topPadding: 6; bottomPadding: 7; leftPadding: 10; rightPadding: 10
                    enabled: root.share.enabled
                    Accessible.name: root.share.accessText
                    contentItem: Row {
                        spacing: 8
                        ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "globe"; size: 14; color: TdxRoles.pageInk }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: root.share.accessText; font: PgLook.font(15, 400); color: TdxRoles.pageInk }
                        ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "chevron.down"; size: 10; color: TdxRoles.pageInk }
                    }
                    onClicked: root.share.optsOpen = !root.share.optsOpen
                }

                Rectangle {
                    objectName: "recShareOptions"
                    visible: root.share.optsOpen
                    width: Math.max(300, Math.min(parent.width, 380))
                    height: optList.implicitHeight + 12
                    radius: 10
                    color: TdxRoles.recTranscriptHover
                    Column {
                        id: optList
                        x: 6; y: 6
                        width: parent.width - 12
                        spacing: 2
                        Option { mode: 0; glyph: "lock"; label: qsTr("Private to me"); sub: qsTr("No one else can access") }
                        Option { mode: 1; glyph: "person.badge.plus"; label: qsTr("Only people with access"); sub: qsTr("Only people you've given access to") }
                        Option { mode: 2; glyph: "person.2"; label: qsTr("Signed-in users in my account"); sub: qsTr("People in my account with the link") }
                        Option { mode: 3; glyph: "globe"; label: qsTr("Anyone with the link"); sub: qsTr("Anyone on the web with the link") }
                    }
                }

                // Named people matter only while the link is limited to them.
                Row {
                    visible: root.share.mode === 1
                    width: parent.width
                    spacing: 8
                    TextField {
                        id: people
                        objectName: "recSharePeople"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - savePeople.width - parent.spacing
                        font: PgLook.font(14, 400)
                        placeholderText: qsTr("Add emails (separate with commas)")
                        text: root.share.people
                        onTextEdited: root.share.people = text
                    }
                    PgFlatStyle {
                        id: savePeople
                        objectName: "recSharePeopleSave"
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 6
                        fill: TdxRoles.quietButton
                        topPadding: 5; bottomPadding: 5; leftPadding: 12; rightPadding: 12
                        Accessible.name: qsTr("Save people")
                        contentItem: Text { text: qsTr("Save people"); font: PgLook.font(14, 400); color: TdxRoles.pageInk }
                        onClicked: root.share.savePeople()
                    }
                }

                Text {
                    objectName: "recShareLine"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    visible: text.length > 0
                    text: root.share.line
                    font: PgLook.font(12, 400)
                    color: TdxRoles.pageHintInk
                }

                Item {
                    width: parent.width
                    implicitHeight: copy.implicitHeight
                    PgFlatStyle {
                        id: copy
                        objectName: "recShareCopy"
                        anchors.right: parent.right
                        radius: 10
                        fill: TdxRoles.recPillOn
                        topPadding: 8; bottomPadding: 9; leftPadding: 16; rightPadding: 18
                        enabled: root.share.on
                        Accessible.name: qsTr("Copy link")
                        contentItem: Row {
                            spacing: 8
                            ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "doc.on.doc"; size: 13; color: TdxRoles.pageAccent }
                            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Copy link"); font: PgLook.font(15, 400); color: TdxRoles.pageAccent }
                        }
                        onClicked: root.share.copyLink()
                    }
                }
            }

            Column {
                id: page2
                visible: root.share.page === 2
                x: 24; y: 24
                width: parent.width - 48
                spacing: 10

                Row {
                    width: parent.width
                    spacing: 8
                    IconBtn {
                        id: back
                        objectName: "recShareBack"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "arrow.left"
                        help: qsTr("Back")
                        onClicked: root.backToMain()
                    }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("More settings"); font: PgLook.font(18, 600); color: TdxRoles.pageInk }
                    Item { height: 1; width: Math.max(0, parent.width - x - close2.width - parent.spacing) }
                    IconBtn {
                        id: close2
                        objectName: "recShareClose2"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "xmark"
                        size: 12
                        help: qsTr("Close")
                        onClicked: root.share.shown = false
                    }
                }
                CheckBox { text: qsTr("Set expiration date"); font: PgLook.font(14, 400); checked: root.share.expOn; onToggled: root.share.expOn = checked }
                PgCombo {
                    x: 28
                    width: 180
                    visible: root.share.expOn
                    model: [qsTr("In 7 days"), qsTr("In 30 days"), qsTr("In 90 days")]
                    currentIndex: root.share.expiry
                    onActivated: (index) => root.share.expiry = index
                }
                CheckBox { text: qsTr("Viewers can download"); font: PgLook.font(14, 400); checked: root.share.download; onToggled: root.share.download = checked }
                CheckBox { text: qsTr("Passcode"); font: PgLook.font(14, 400); checked: root.share.passOn; onToggled: root.share.passOn = checked }
                TextField {
                    x: 28
                    width: parent.width - 28
                    visible: root.share.passOn
                    font: PgLook.font(14, 400)
                    placeholderText: root.share.passHint
                    text: root.share.pass
                    onTextEdited: root.share.pass = text
                }
                Text {
                    x: 28
                    width: parent.width - 28
                    wrapMode: Text.WordWrap
                    text: qsTr("Passcode is only for link sharing. Changing it makes a new link.")
                    font: PgLook.font(12, 400)
                    color: TdxRoles.pageHintInk
                }
                Row {
                    topPadding: 6
                    spacing: 8
                    PgFlatStyle {
                        radius: 10
                        fill: TdxRoles.recPillOn
                        topPadding: 8; bottomPadding: 9; leftPadding: 18; rightPadding: 18
                        Accessible.name: qsTr("Cancel")
                        contentItem: Text { text: qsTr("Cancel"); font: PgLook.font(14, 400); color: TdxRoles.pageAccent }
                        onClicked: root.backToMain()
                    }
                    PgFlatStyle {
                        objectName: "recShareSave"
                        radius: 10
                        fill: TdxRoles.stBrand
                        topPadding: 8; bottomPadding: 9; leftPadding: 18; rightPadding: 18
                        enabled: root.share.enabled
                        Accessible.name: qsTr("Save")
                        contentItem: Text { text: qsTr("Save"); font: PgLook.font(14, 400); color: TdxRoles.stBrandInk }
                        onClicked: {
                            root.share.pass = root.share.pass.substring(0, 64)
                            root.share.page = 1
                            root.share.makeShare(false, -1)
                        }
                    }
                }
            }
        }
    }
}
