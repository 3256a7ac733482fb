import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// The picker's content: screens or windows with their pictures on the left, what participants
// see and the share options on the right, Share below. Its window, and screenshot mode, show it.
Rectangle {
    id: host
    required property ScPicker picker
    color: ScLook.window

    Column {
        anchors.fill: parent

        Rectangle {
            width: parent.width
            height: 25
            color: ScLook.strip
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "Select a window or an application that you want to share"
                color: "white"
                font.pixelSize: 12
                elide: Text.ElideRight
            }
            AbstractButton {
                objectName: "pickerClose"
                // Inside: the button sits on the card's top edge.
                ScFocusRing { outset: -2 }
                anchors.right: parent.right
                width: 35
                height: 25
                Accessible.name: "Close"
                ToolTip.text: "Close"
                ToolTip.visible: hovered
                onClicked: host.picker.cancel()
                contentItem: Text { text: "\u2715"; color: "white"; font.pixelSize: 10; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
        }

        Row {
            width: parent.width
            height: parent.height - 25 - 47

            ScPickerSources {
                width: parent.width - 2 - 272
                height: parent.height
                picker: host.picker
            }
            Rectangle { width: 2; height: parent.height; color: ScLook.divider }
            ScPickerOptions {
                width: 272
                height: parent.height
                picker: host.picker
            }
        }

        Rectangle { width: parent.width; height: 1; color: ScLook.divider }

        Item {
            width: parent.width
            height: 46
            AbstractButton {
                objectName: "pickerShare"
                ScFocusRing { corner: 12 }
                anchors.centerIn: parent
                width: 190
                height: 34
                enabled: host.picker.canShare
                opacity: enabled ? 1 : 0.5
                Accessible.name: "Share"
                onClicked: host.picker.share()
                background: Rectangle { radius: 12; color: ScLook.accent }
                contentItem: Text { text: "Share"; color: "white"; font.pixelSize: 13; font.bold: true; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
        }
    }
}
