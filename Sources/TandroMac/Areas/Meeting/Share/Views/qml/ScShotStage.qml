import QtQuick
import Tandro.Meeting.Views
import Tandro.ShellKit

// A still meeting stage with the presenter's tile: the avatar's initials and the name label.
Rectangle {
    id: stage
    required property string name
    color: ScBarLook.toast

    readonly property string initials: {
        const words = stage.name.split(" ").filter(w => w.length > 0)
        return words.length > 1 ? words[0][0] + words[words.length - 1][0] : stage.name.slice(0, 2)
    }

    Item {
        id: room
        x: 60
        y: 28
        width: stage.width - 120
        height: stage.height - 28 - 150
        Rectangle {
            objectName: "shotTile"
            readonly property real fit: Math.min(room.width / 16, room.height / 9)
            anchors.centerIn: parent
            width: fit * 16
            height: fit * 9
            radius: 8
            color: ScBarLook.tile
            Rectangle {
                anchors.centerIn: parent
                width: 220
                height: 220
                radius: 16
                color: ScBarLook.avatar
                Text {
                    anchors.centerIn: parent
                    text: stage.initials
                    color: ScBarLook.white
                    font: TdxTheme.font(64, Font.DemiBold)
                }
            }
            Rectangle {
                x: 10
                y: parent.height - height - 10
                width: nameText.implicitWidth + 16
                height: nameText.implicitHeight + 6
                radius: 4
                color: ScBarLook.nameBack
                Text {
                    id: nameText
                    anchors.centerIn: parent
                    text: stage.name
                    color: ScBarLook.white
                    font: TdxTheme.font(12.5)
                }
            }
        }
    }
}
