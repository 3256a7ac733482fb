import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// The picker's right column: what participants see, the presenter layout tiles and the
// share options.
Column {
    id: pane
    required property ScPicker picker

    Text {
        x: 8
        topPadding: 10
        text: "Presenter layout"
        color: "white"
        font.pixelSize: 15
        font.bold: true
    }

    Item {
        width: pane.width
        height: 139 + 12
        ScSourceThumb {
            objectName: "pickerPreview"
            x: 7
            y: 12
            width: 248
            height: 139
            picker: pane.picker
            sourceId: pane.picker.chosenId
            seq: pane.picker.previewSeq
            Accessible.name: "What participants see"
            // The portion marker: the middle of the picture, as the frame will start.
            Rectangle {
                visible: pane.picker.portion
                x: parent.width / 5
                y: parent.height / 5
                width: parent.width * 0.6
                height: parent.height * 0.6
                color: "transparent"
                border.width: 2
                border.color: ScLook.portionFrame
            }
        }
    }

    Flow {
        visible: pane.picker.canLayout
        x: 8
        topPadding: 25
        width: pane.width - 8
        spacing: 4
        Repeater {
            model: 3
            AbstractButton {
                required property int index
                objectName: "pickerLayout" + index
                width: 126
                height: 66
                Accessible.name: pane.picker.layoutName(index)
                onClicked: pane.picker.layout = index
                background: Rectangle {
                    radius: 10
                    color: "transparent"
                    border.width: 2
                    border.color: pane.picker.layout === index ? ScLook.ring : "transparent"
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 3.5
                        radius: 7
                        color: ScLook.tileFill
                        border.width: 1
                        border.color: ScLook.tileBorder
                    }
                }
                contentItem: Item {
                    Column {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 6
                        spacing: 2
                        ScLayoutIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 57
                            height: 29
                            kind: index
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: pane.picker.layoutName(index)
                            color: ScLook.tileName
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
    }

    Item { width: 1; height: 6 }
    Rectangle { x: 5; width: pane.width - 5; height: 2; color: ScLook.divider }

    Text {
        x: 8
        topPadding: 6
        bottomPadding: 4
        text: "Share options"
        color: "white"
        font.pixelSize: 15
        font.bold: true
    }

    Column {
        x: 8
        spacing: 2
        Row {
            spacing: 2
            ScCheck {
                objectName: "pickerSound"
                text: "Share sound"
                enabled: pane.picker.soundAvailable
                checked: pane.picker.sound
                onToggled: pane.picker.sound = checked
                tip: pane.picker.soundTip
            }
            // The sound is always stereo: its one item switches sharing the sound itself.
            AbstractButton {
                id: soundOptions
                objectName: "pickerSoundOptions"
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 18
                enabled: pane.picker.soundAvailable
                opacity: enabled ? 1 : 0.5
                hoverEnabled: true
                Accessible.name: "Share sound options"
                onClicked: soundMenu.opened ? soundMenu.close() : soundMenu.popup(soundOptions, 0, height)
                contentItem: Item {
                    MtLineIcon {
                        anchors.centerIn: parent
                        width: 7.4
                        height: 4.8
                        box: 7.4
                        canvas: Qt.size(7.4, 4.8)
                        square: false
                        lineScales: false
                        lineWidth: 1.4
                        data: "M0.7,0.7 L3.7,4.1 L6.7,0.7"
                    }
                }
                Menu {
                    id: soundMenu
                    objectName: "pickerSoundMenu"
                    MenuItem {
                        objectName: "pickerStereo"
                        text: "Stereo (high-fidelity)"
                        checkable: true
                        checked: pane.picker.sound
                        onToggled: pane.picker.sound = checked
                    }
                }
            }
        }
        ScCheck {
            objectName: "pickerOptimize"
            text: "Optimize for video sharing"
            checked: pane.picker.optimize
            onToggled: pane.picker.optimize = checked
            tip: "Smoother motion for videos (30 frames a second instead of 15). Uses more internet."
        }
        ScCheck {
            objectName: "pickerPortion"
            text: "Portion of screen"
            enabled: pane.picker.tab === 0 && pane.picker.canPortion
            checked: pane.picker.portion
            onToggled: pane.picker.portion = checked
            tip: pane.picker.canPortion
                 ? "Share only part of the screen: a green frame you can move and resize while you share"
                 : "The system dialog shares a whole screen or window, not a part of one"
        }
    }
}
