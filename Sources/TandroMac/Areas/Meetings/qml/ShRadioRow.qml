import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit

// One choice of a radio group: a ring, filled when chosen, and its label; the owner keeps the
// choice.
T.AbstractButton {
    id: root

    required property string label
    required property bool on

    implicitWidth: row.implicitWidth
    implicitHeight: 30
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.description: on ? "selected" : "not selected"
    Accessible.checked: on

    contentItem: Row {
        id: row
        spacing: 8
        Item {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            ShRoundFill {
                anchors.fill: parent
                radius: 9
                edge: root.on ? TdxTheme.skBlue : TdxRoles.radioOffEdge
                edgeWidth: root.on ? 5 : 1
            }
            Rectangle {
                visible: root.on
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                color: "white"
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: TdxTheme.font(14.5)
            color: TdxRoles.pageInk
        }
    }
}
