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

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 420
    padding: 16
    visible: share.shown
    onClosed: share.shown = false
    background: Rectangle { radius: 12; color: TdxRoles.panelFill; border.color: TdxRoles.pageDivider }

    contentItem: Column {
        width: root.availableWidth
        spacing: 10
        Text { text: qsTr("Share \u201C%1\u201D").arg(root.title); font: PgLook.font(15, 600); color: TdxRoles.pageInk; width: parent.width; elide: Text.ElideRight }

        Column {
            visible: root.share.page === 1
            width: parent.width
            spacing: 10
            Text { text: qsTr("Link access"); font: PgLook.font(12, 600); color: TdxRoles.pageSecondInk }
            PgCombo {
                objectName: "recShareAccess"
                width: parent.width
                model: root.share.accessNames
                currentIndex: root.share.loaded ? root.share.mode : -1
                displayText: root.share.accessText
                enabled: root.share.enabled
                onActivated: (index) => root.share.pickAccess(index)
            }
            Text { text: qsTr("People with access"); font: PgLook.font(12, 600); color: TdxRoles.pageSecondInk }
            TextArea {
                objectName: "recSharePeople"
                width: parent.width
                placeholderText: qsTr("E-mail addresses, separated by commas")
                text: root.share.people
                onTextChanged: if (text !== root.share.people) root.share.people = text
                enabled: root.share.enabled
            }
            Row {
                spacing: 8
                PgRecButton { objectName: "recSharePeopleSave"; label: qsTr("Save people"); enabled: root.share.enabled; onClicked: root.share.savePeople() }
                PgRecButton { objectName: "recShareCopy"; label: qsTr("Copy link"); enabled: root.share.enabled; onClicked: root.share.copyLink() }
                PgRecButton { label: qsTr("More settings"); onClicked: root.share.page = 2 }
            }
        }

        Column {
            visible: root.share.page === 2
            width: parent.width
            spacing: 10
            CheckBox { text: qsTr("Set expiration date"); checked: root.share.expOn; onToggled: root.share.expOn = checked }
            PgCombo {
                width: parent.width
                enabled: root.share.expOn
                model: [qsTr("7 days"), qsTr("30 days"), qsTr("90 days")]
                currentIndex: root.share.expiry
                onActivated: (index) => root.share.expiry = index
            }
            CheckBox { text: qsTr("Allow downloads"); checked: root.share.download; onToggled: root.share.download = checked }
            CheckBox { text: qsTr("Passcode"); checked: root.share.passOn; onToggled: root.share.passOn = checked }
            TextField {
                width: parent.width
                enabled: root.share.passOn
                echoMode: TextInput.Password
                placeholderText: root.share.passHint
                text: root.share.pass
                onTextEdited: root.share.pass = text.substring(0, 64)
            }
            Row {
                spacing: 8
                PgRecButton { label: qsTr("Back"); onClicked: root.share.page = 1 }
                PgRecButton { label: qsTr("Save"); enabled: root.share.enabled; onClicked: root.share.makeShare(false, -1) }
            }
        }

        Text {
            objectName: "recShareLine"
            width: parent.width
            wrapMode: Text.WordWrap
            visible: text.length > 0
            text: root.share.line
            font: PgLook.font(12, 400)
            color: TdxRoles.pageSecondInk
        }
        PgRecButton { anchors.right: parent.right; label: qsTr("Done"); onClicked: root.close() }
    }
}
