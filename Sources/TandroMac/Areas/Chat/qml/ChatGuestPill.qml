import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// "GUEST" beside a meeting guest's name, in a thin outline.
Rectangle {
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    radius: 8.5
    color: "transparent"
    border.color: TdxRoles.pageLine
    PgText {
        id: label
        anchors.centerIn: parent
        text: qsTr("GUEST")
        size: 10
        color: TdxRoles.pageMutedInk
        weight: 400
    }
}
