import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// A guest in the waiting room: initials, name, and the host's "Admit" and "Remove".
Item {
    id: row
    required property string waitId
    required property string name
    required property string initials

    signal admit()
    signal remove()

    objectName: "waiter:" + waitId
    width: parent ? parent.width : 382
    height: 41

    Row {
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 30
        spacing: 12

        MtSmallAvatar { initials: row.initials; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28 - admit.width - remove.width - 3 * 12
            text: row.name
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            elide: Text.ElideRight
            font: TdxTheme.font(14)
            color: MtMenuLook.title
        }
        MtWordButton {
            id: admit
            objectName: "admit"
            anchors.verticalCenter: parent.verticalCenter
            text: "Admit"
            font: TdxTheme.font(12, Font.DemiBold)
            color: MtMenuLook.brandSoft
            // Heard out of the row, the button says whom it lets in.
            Accessible.name: "Admit " + row.name
            onActivated: row.admit()
        }
        MtWordButton {
            id: remove
            objectName: "remove"
            anchors.verticalCenter: parent.verticalCenter
            text: "Remove"
            font: TdxTheme.font(12)
            color: MtMenuLook.mark
            Accessible.name: "Remove " + row.name
            onActivated: row.remove()
        }
    }
}
