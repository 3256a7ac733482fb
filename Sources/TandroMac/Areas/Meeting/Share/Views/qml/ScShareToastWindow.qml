import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// The share notice: one line under the bar's default place, with its close button.
Window {
    id: win
    required property ScShareToast toast
    readonly property rect place: win.toast.place(Math.ceil(line.implicitWidth + 12 + 8 + 24 + 6))

    title: "Tandro - share notice"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: ScBarLook.clear
    x: win.place.x
    y: win.place.y
    width: win.place.width
    height: win.place.height
    visible: true
    Component.onCompleted: win.toast.attachWindow(win)

    Rectangle {
        objectName: "shareNotice"
        anchors.fill: parent
        radius: 8
        color: ScBarLook.toast
        Text {
            id: line
            x: 12
            width: parent.width - 12 - 8 - 24 - 6
            anchors.verticalCenter: parent.verticalCenter
            text: win.toast.text
            color: ScBarLook.white
            font.pixelSize: 13
            elide: Text.ElideRight
        }
        AbstractButton {
            objectName: "toastClose"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            Accessible.name: "Close"
            onClicked: win.toast.close()
            contentItem: MtLineIcon {
                box: 24
                lineWidth: 1.4
                lineScales: false
                data: "M8.5,8.5 L15.5,15.5 M15.5,8.5 L8.5,15.5"
            }
        }
    }
}
