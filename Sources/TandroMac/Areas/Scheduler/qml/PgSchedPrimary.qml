import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The filled main action of a tab, card or dialog; a "plus" mark before the text on request.
PgFlatStyle {
    id: root
    property bool plus: false

    radius: 8
    fill: TdxRoles.pageViolet
    leftPadding: 14
    rightPadding: 16
    implicitHeight: 32
    Accessible.name: text
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            ShSymbol { visible: root.plus; anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 12; color: "white" }
            Text { anchors.verticalCenter: parent.verticalCenter; text: root.text; font: PgLook.font(14, 600); color: "white" }
        }
    }
}
