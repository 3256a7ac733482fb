import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// The picker's right column: what participants see, the presenter layout tiles and the
// share options.
Column {
    id: pane
    required property ScPicker picker

    Item {
        width: pane.width
        height: 10 + 26
        Text {
            x: 8
            anchors.verticalCenter: expand.verticalCenter
            text: "Presenter layout"
            color: "white"
            font.pixelSize: 15
            font.bold: true
        }
        // Shows what participants see big in the left column, and back.
        AbstractButton {
            id: expand
            objectName: "pickerExpand"
            ScFocusRing { corner: 4 }
            x: pane.width - 17 - width
            y: 10
            width: 26
            height: 26
            Accessible.name: pane.picker.expanded ? "Collapse" : "Expand"
            onClicked: pane.picker.expanded = !pane.picker.expanded
            // A tip of its own: the shared one keeps the text it had when the pointer came, and
            // a click within its delay left it saying "Expand" over the expanded preview.
            ToolTip {
                text: pane.picker.expanded ? "Collapse" : "Expand"
                visible: expand.hovered
                delay: 600
            }
            contentItem: Item {
                MtLineIcon {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    box: 12
                    lineWidth: 1.3
                    // Two arrows apart to the corners, or together to the middle.
                    data: pane.picker.expanded
                          ? "M7,5 L11,1 M7,5 L7,2 M7,5 L10,5 M5,7 L1,11 M5,7 L5,10 M5,7 L2,7"
                          : "M1,11 L5,7 M1,11 L1,8 M1,11 L4,11 M11,1 L7,5 M11,1 L11,4 M11,1 L8,1"
                }
            }
        }
    }

    Item {
        width: pane.width
        height: 139 + 12
        ScPickerPreview {
            x: 7
            y: 12
            width: 248
            height: 139
            picker: pane.picker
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
                ScFocusRing { corner: 4 }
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
                ScFocusRing { corner: 2 }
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
            objectName: "pickerShowOwn"
            text: "Share Tandro windows"
            checked: pane.picker.showOwn
            onToggled: pane.picker.showOwn = checked
            tip: "When you share your entire desktop, others will see your Tandro app and meeting windows if they are open."
        }
    }
}
