import QtQuick
import QtQuick.Window
import Tandro.Meeting.Views

// The tip of a tool of the share's floating windows, in a small window of its own: those
// windows are cut to their tools' outline and size, so a tip drawn inside them would be clipped
// by the cut or wrapped to the window's width. One line, above the item (beside it for a tool
// in a column), kept on the item's screen; it never takes the keyboard.
Item {
    id: tip

    property string text
    property bool shown: false
    property int delay: 500
    property bool beside: false
    // Room kept free between the item and a tip above or below it (the share bar's tab).
    property real clearAbove: 0
    property real clearBelow: 0

    anchors.fill: parent

    property bool due: false
    onShownChanged: {
        tip.due = false
        if (tip.shown)
            wait.restart()
        else
            wait.stop()
    }
    Timer {
        id: wait
        interval: tip.delay
        onTriggered: tip.due = tip.shown
    }

    Loader {
        active: tip.due && tip.text.length > 0 && tip.Window.window !== null
        sourceComponent: Window {
            id: win
            // Where the item is now: the tip is made anew each time it shows.
            readonly property point at: tip.mapToGlobal(0, 0)
            readonly property rect area: Qt.rect(tip.Screen.virtualX, tip.Screen.virtualY, tip.Screen.width,
                                                 tip.Screen.height)
            readonly property real gap: 6

            title: "Tandro tip"
            flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
            transientParent: tip.Window.window
            color: ScBarLook.card
            width: Math.ceil(label.implicitWidth) + 16
            height: Math.ceil(label.implicitHeight) + 8
            x: {
                if (tip.beside)
                    return win.at.x + tip.width + win.gap + win.width <= win.area.x + win.area.width
                           ? win.at.x + tip.width + win.gap : win.at.x - win.gap - win.width
                const centred = win.at.x + (tip.width - win.width) / 2
                return Math.max(win.area.x + 4, Math.min(centred, win.area.x + win.area.width - win.width - 4))
            }
            y: {
                if (tip.beside)
                    return Math.max(win.area.y + 4, Math.min(win.at.y + (tip.height - win.height) / 2,
                                                             win.area.y + win.area.height - win.height - 4))
                const above = win.at.y - win.gap - tip.clearAbove - win.height
                return above >= win.area.y ? above : win.at.y + tip.height + win.gap + tip.clearBelow
            }
            visible: true

            Rectangle {
                anchors.fill: parent
                color: ScBarLook.clear
                border.width: 1
                border.color: ScBarLook.cardEdge
            }
            Text {
                id: label
                objectName: "shareTip"
                anchors.centerIn: parent
                text: tip.text
                wrapMode: Text.NoWrap
                color: ScBarLook.rowText
                font.pixelSize: 12
            }
        }
    }
}
