import QtQuick
import Tandro.ShellKit

// The remote-control banner at the top of a controlled or asked-for shared screen: what is
// going on, and the one button that withdraws the request or gives control back.
Rectangle {
    id: banner
    required property string text
    required property bool asking
    signal pressed()

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: 8
    color: TdxRoles.rmBanner
    border.width: 1
    border.color: TdxRoles.mtDivider

    Row {
        id: row
        x: 12
        y: 4
        spacing: 10

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "\u{1F5B1}"
            font: TdxTheme.font(14)
            color: "white"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 420)
            text: banner.text
            elide: Text.ElideRight
            font: TdxTheme.font(12.5, Font.DemiBold)
            color: "white"
        }
        Rectangle {
            objectName: "bannerButton"
            anchors.verticalCenter: parent.verticalCenter
            width: label.implicitWidth + 20
            height: label.implicitHeight + 6
            radius: 6
            color: banner.asking ? TdxRoles.mtDivider : TdxRoles.mtAlert
            Accessible.role: Accessible.Button
            Accessible.name: banner.asking ? "Cancel remote control request" : "Stop remote control"

            Text {
                id: label
                anchors.centerIn: parent
                text: banner.asking ? "Cancel" : "Stop remote control"
                font: TdxTheme.font(12)
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: banner.pressed()
            }
        }
    }
}
