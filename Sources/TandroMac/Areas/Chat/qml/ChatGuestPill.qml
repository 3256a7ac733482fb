import QtQuick
import Tandro.Pages

// "GUEST" beside a meeting guest's name, in a thin outline.
Rectangle {
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    radius: 8.5
    color: "transparent"
    border.color: PgPal.c(0xDFE3E8)
    PgText {
        id: label
        anchors.centerIn: parent
        text: qsTr("GUEST")
        size: 10
        rgb: 0x4B4860
        weight: 400
    }
}
