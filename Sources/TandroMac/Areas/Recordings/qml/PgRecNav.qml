import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// The page's navigation column: the ten entries, the pinned note, the Trash button and the
// default open method's gear with its menu and confirmation.
Item {
    id: root

    required property var hub

    width: 280
    readonly property var navs: [
        { text: qsTr("Search"), id: 10, gap: false }, { text: qsTr("Home"), id: 11, gap: false },
        { text: qsTr("Notifications"), id: 3, gap: false }, { text: qsTr("All files"), id: 4, gap: true },
        { text: qsTr("My files"), id: 5, gap: false }, { text: qsTr("Shared folders"), id: 6, gap: false },
        { text: qsTr("All meeting assets"), id: 0, gap: true },
        { text: qsTr("Recordings & transcripts"), id: 1, gap: false },
        { text: qsTr("Summaries"), id: 7, gap: false }, { text: qsTr("My Notes"), id: 8, gap: false }]
    property int pendingMethod: -1
    // A short window (large text, the window at its least) has no room for the list at its
    // ease above Trash: it draws closer rather than under the buttons.
    readonly property bool tight: height < 600

    Rectangle { anchors { right: parent.right; top: parent.top; bottom: parent.bottom } width: 1; color: TdxRoles.pageDivider }

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top; rightMargin: 12; topMargin: root.tight ? 8 : 16 }
        spacing: root.tight ? 2 : 4
        Text { leftPadding: 12; bottomPadding: root.tight ? 6 : 12; text: qsTr("Hub"); font: PgLook.font(18, 600); color: TdxRoles.pageInk }
        Repeater {
            model: root.navs
            Item {
                id: entry
                required property var modelData
                width: parent.width
                height: navButton.height + (modelData.gap ? (root.tight ? 6 : 12) : 0)
                readonly property bool lit: root.hub.nav !== 2 && root.hub.rail === modelData.id
                PgFlatStyle {
                    id: navButton
                    objectName: "recNav" + entry.modelData.id
                    anchors.bottom: parent.bottom
                    width: parent.width
                    radius: 8
                    fill: entry.lit ? TdxRoles.pageLilacFill : "transparent"
                    leftPadding: 12; rightPadding: 12; topPadding: root.tight ? 5 : 8; bottomPadding: root.tight ? 5 : 8
                    Accessible.name: entry.modelData.text
                    contentItem: Text {
                        text: entry.modelData.text
                        font: PgLook.font(14, entry.lit ? 600 : 400)
                        color: entry.lit ? TdxRoles.pageAccent : TdxRoles.pageInk
                    }
                    onClicked: root.hub.pickNav(entry.modelData.id)
                }
            }
        }
        Text { objectName: "recPinned"; topPadding: root.tight ? 8 : 16; leftPadding: 12; bottomPadding: 2; text: qsTr("Pinned"); font: PgLook.font(12, 600); color: TdxRoles.pageQuietInk }
        Text { objectName: "recPinnedNote"; leftPadding: 12; rightPadding: 8; width: parent.width; wrapMode: Text.Wrap; text: qsTr("Your pinned items will appear here."); font.italic: true; font.pixelSize: 12; color: TdxRoles.pageQuietInk }
    }

    Row {
        anchors { left: parent.left; bottom: parent.bottom; leftMargin: 6; bottomMargin: 8 }
        spacing: 4
        PgFlatStyle {
            objectName: "recTrashNav"
            radius: 4
            implicitWidth: 36; implicitHeight: 34
            fill: root.hub.nav === 2 ? TdxRoles.pageLilacFill : "transparent"
            Accessible.name: qsTr("Trash")
            ToolTip.text: qsTr("Trash")
            ToolTip.visible: hovered
            contentItem: Item { ShSymbol { anchors.centerIn: parent; name: "trash"; size: 15; color: root.hub.nav === 2 ? TdxRoles.pageAccent : TdxRoles.pageInk } }
            onClicked: { root.hub.openId = ""; root.hub.openTrash() }
        }
        PgFlatStyle {
            id: gear
            objectName: "recGear"
            radius: 4
            implicitWidth: 36; implicitHeight: 34
            fill: "transparent"
            Accessible.name: qsTr("Default open method")
            ToolTip.text: qsTr("Default open method")
            ToolTip.visible: hovered && !gearMenu.visible
            contentItem: Item { ShSymbol { anchors.centerIn: parent; name: "gearshape"; size: 15; color: TdxRoles.pageInk } }
            onClicked: gearMenu.open()
            Menu {
                id: gearMenu
                objectName: "recGearMenu"
                y: -implicitHeight
                width: 220
                MenuItem { enabled: false; text: qsTr("Default open method") }
                Repeater {
                    model: [qsTr("Open in new window"), qsTr("Open in browser"), qsTr("Open in app tab")]
                    MenuItem {
                        required property int index
                        required property string modelData
                        objectName: "recMethod" + index
                        text: modelData
                        checkable: true
                        checked: root.hub.rev >= 0 && root.hub.openMethod() === index
                        onTriggered: {
                            const note = root.hub.openMethodText(index)
                            if (note.length === 0)
                                return
                            root.pendingMethod = index
                            confirm.text = note
                            confirm.open()
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "recMethodConfirm"
        property string text: ""
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 380
        title: qsTr("Change default open method")
        Label { width: confirm.availableWidth; wrapMode: Text.Wrap; text: confirm.text }
        footer: DialogButtonBox {
            Button { objectName: "recMethodConfirmOk"; text: qsTr("Confirm"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
            Button { text: qsTr("Cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        }
        onAccepted: root.hub.confirmOpenMethod(root.pendingMethod)
    }
}
