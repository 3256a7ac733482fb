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
            elide: Text.ElideRight
            font: TdxTheme.font(14)
            color: MtMenuLook.title
        }
        Text {
            id: admit
            objectName: "admit"
            anchors.verticalCenter: parent.verticalCenter
            text: "Admit"
            font: TdxTheme.font(12, Font.DemiBold)
            color: MtMenuLook.brandSoft
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: row.admit()
            TapHandler { onTapped: row.admit() }
        }
        Text {
            id: remove
            objectName: "remove"
            anchors.verticalCenter: parent.verticalCenter
            text: "Remove"
            font: TdxTheme.font(12)
            color: MtMenuLook.mark
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: row.remove()
            TapHandler { onTapped: row.remove() }
        }
    }
}
