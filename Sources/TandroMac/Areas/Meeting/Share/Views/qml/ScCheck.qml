import QtQuick
import QtQuick.Controls
import Tandro.Meeting.Views

// A compact check box of the share interface: white label on the dark panel.
AbstractButton {
    id: box
    property string tip
    checkable: true
    implicitWidth: row.implicitWidth
    implicitHeight: 22
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    ScFocusRing { corner: 4 }
    ToolTip.text: tip
    ToolTip.visible: hovered && tip !== ""
    contentItem: Row {
        id: row
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: 3
            color: box.checked ? ScLook.accent : "transparent"
            border.width: 1
            border.color: box.checked ? ScLook.accent : ScLook.dimText
            Text {
                anchors.centerIn: parent
                visible: box.checked
                text: "\u2713"
                color: "white"
                font.pixelSize: 11
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: box.text
            color: "white"
            font.pixelSize: 13
        }
    }
}
