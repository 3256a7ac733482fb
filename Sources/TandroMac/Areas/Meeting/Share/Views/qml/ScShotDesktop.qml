import QtQuick
import Tandro.Meeting.Views

// A still desktop with two document windows, scaled with its container.
Rectangle {
    id: desk
    color: ScBarLook.desk

    component DocWindow: Rectangle {
        id: doc
        required property string title
        required property int lines
        radius: 8
        clip: true
        color: ScBarLook.docBody
        border.width: 1
        border.color: ScBarLook.docEdge
        Rectangle {
            id: titleBar
            width: parent.width
            height: 28
            color: ScBarLook.docTitleBar
            Row {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Repeater {
                    model: 3
                    Rectangle { width: 9; height: 9; radius: 4.5; color: ScBarLook.docDots }
                }
                Text {
                    leftPadding: 8
                    text: doc.title
                    color: ScBarLook.docTitle
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
        Column {
            x: 18
            y: titleBar.height + 18
            width: parent.width - 36
            spacing: 12
            Repeater {
                model: doc.lines
                Rectangle {
                    required property int index
                    width: Math.min(parent.width, index === 0 ? 260 : index % 2 ? 420 : 340)
                    height: index === 0 ? 16 : 9
                    radius: 3
                    color: ScBarLook.docLine
                }
            }
        }
    }

    DocWindow {
        title: "Lesson 4 - Fractions"
        lines: 5
        x: desk.width * 0.1
        y: desk.height * 0.16
        width: desk.width * 0.56
        height: desk.height * 0.62
    }
    DocWindow {
        title: "Notes"
        lines: 3
        x: desk.width * 0.62
        y: desk.height * 0.4
        width: desk.width * 0.3
        height: desk.height * 0.4
    }
}
