import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A checkbox-style toggle in the page palette: a box, its tick while on, and the label.
PgFlatCheck {
    id: root
    property bool on: false
    property int textSize: 13
    signal flipped(bool on)
    isOn: on

    radius: 4
    fill: "transparent"
    leftPadding: 2
    rightPadding: 4
    implicitHeight: 28
    onFlip: on => root.flipped(on)
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            ShRoundFill {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: 4
                color: root.on ? TdxRoles.pageViolet : TdxRoles.panelFill
                edge: root.on ? TdxRoles.pageViolet : TdxRoles.controlEdge
                edgeWidth: 1
                ShSymbol { visible: root.on; anchors.centerIn: parent; name: "checkmark"; size: 10; color: "white" }
            }
            PgText { anchors.verticalCenter: parent.verticalCenter; visible: root.text.length > 0; text: root.text; size: root.textSize; weight: 400; color: TdxRoles.pageInk }
        }
    }
}
