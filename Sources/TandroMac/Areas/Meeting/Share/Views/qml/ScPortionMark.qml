import QtQuick
import Tandro.Meeting.Views

// Over a preview: the middle of the picture, as the portion's frame will start.
Rectangle {
    x: parent.width / 5
    y: parent.height / 5
    width: parent.width * 0.6
    height: parent.height * 0.6
    color: "transparent"
    border.width: Math.max(parent.width / 100, 2)
    border.color: ScLook.portionFrame
}
