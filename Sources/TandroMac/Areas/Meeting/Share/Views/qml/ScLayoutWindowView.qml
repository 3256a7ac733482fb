import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// The floating "Presenter layout" window: its own title bar, what participants see and the
// three layout cards; drawn dark whatever the system appearance.
Window {
    id: win
    required property ScLayoutWindow panel

    title: "Presenter layout"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: ScLook.window
    x: win.panel.place.x
    y: win.panel.place.y
    width: 596
    height: 648
    visible: true
    Component.onCompleted: win.panel.attachWindow(win)
    Component.onDestruction: win.panel.detachWindow(win)

    // Dragging the background moves the window.
    MouseArea {
        anchors.fill: parent
        onPressed: win.startSystemMove()
    }

    Rectangle {
        width: 596
        height: 37
        color: ScLook.strip
        Rectangle {
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            radius: 7
            color: ScLook.monogram
            Text {
                anchors.centerIn: parent
                text: "Td"
                font.pixelSize: 10
                font.bold: true
                color: ScLook.monogramInk
            }
        }
        Text {
            x: 38
            anchors.verticalCenter: parent.verticalCenter
            text: "Presenter layout"
            font.pixelSize: 18
            color: ScLook.tabText
        }
        AbstractButton {
            id: closeButton
            objectName: "layoutClose"
            anchors.right: parent.right
            anchors.rightMargin: 7
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 32
            hoverEnabled: true
            Accessible.name: "Close"
            onClicked: win.panel.close()
            background: Rectangle {
                radius: 4
                color: closeButton.hovered ? ScLook.closeHover : "transparent"
            }
            contentItem: MtLineIcon {
                box: 24
                lineWidth: 1.4
                lineScales: false
                data: "M8.5,8.5 L15.5,15.5 M15.5,8.5 L8.5,15.5"
            }
        }
    }
    Rectangle { y: 37; width: 596; height: 2; color: ScLook.divider }

    ScLayoutPreview {
        id: preview
        objectName: "layoutPreview"
        x: 15
        y: 63
        width: 566
        height: 320
        window: win.panel
        Accessible.name: "What participants see"
        Text {
            anchors.centerIn: parent
            visible: !preview.hasPicture
            text: "Preparing preview\u2026"
            font.pixelSize: 13
            color: ScLook.previewWait
        }
    }

    Repeater {
        model: 3
        delegate: Item {
            id: card
            required property int index
            readonly property bool chosen: win.panel.layout === index
            x: (index === 1 ? 301 : 17) - 5
            y: (index === 2 ? 527 : 413) - 5
            width: 280
            height: 100
            Rectangle {
                objectName: "layoutRing" + card.index
                anchors.fill: parent
                radius: 15
                color: "transparent"
                border.width: 3
                border.color: card.chosen ? ScLook.ring : "transparent"
            }
            AbstractButton {
                objectName: "layoutCard" + card.index
                x: 5
                y: 5
                width: 270
                height: 90
                Accessible.name: win.panel.names[card.index]
                onClicked: win.panel.choose(card.index)
                background: Rectangle {
                    radius: 10
                    color: ScLook.tileFill
                    border.width: 1
                    border.color: ScLook.tileBorder
                }
                contentItem: Item {
                    Column {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 9
                        spacing: 3
                        ScLayoutIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 85
                            height: 43
                            kind: card.index
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: win.panel.names[card.index]
                            font.pixelSize: 18
                            color: ScLook.tileName
                        }
                    }
                }
            }
        }
    }
}
