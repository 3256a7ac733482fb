import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views

// The strike over a 24-point icon that is off.
Rectangle {
    anchors.centerIn: parent
    width: 34.8 * 0.75
    height: 4.7 * 0.75
    radius: height / 2
    rotation: -45
    color: MtPalette.strike
    border.color: MtPalette.bar
    border.width: 1
}
