import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views
import Tandro.Record

// The mini window's card: a strip of tools, then one participant's picture, the gallery, the
// talking line or nothing, by the panel's state.
Rectangle {
    id: view
    required property var session
    required property var model

    readonly property color strip: TdxRoles.miniStrip
    readonly property color pictureBack: TdxRoles.miniPictureBack
    readonly property color ink: TdxRoles.miniInk
    // The meeting is recorded: in the cloud, or by this computer (whose own mark is in the
    // minimised meeting window).
    readonly property bool recording: view.session.features.roomInfo.recording
                                      || (recHost.recorder !== null && recHost.recorder.isRecording)

    RcPillHost {
        id: recHost
        registry: RcRegistry
        session: view.session
    }

    radius: 8
    color: strip
    clip: true

    component Tool: MtBarButton {
        width: 26
        height: 24
        corner: 4
    }

    // The panel is moved by its background. It follows the pointer from the press itself: a
    // move handed to the window manager starts wherever the pointer is by the time the press is
    // read, so a busy app would drop the drag's first steps.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            const w = view.Window.window
            if (w)
                view.model.holdAt(mapToGlobal(mouse.x, mouse.y), Qt.point(w.x, w.y))
        }
        onPositionChanged: view.model.followPointer()
    }

    Column {
        anchors.fill: parent

        Item {
            id: tools
            width: view.width
            height: 28

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                Tool {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "miniTool:collapse"
                    tip: view.model.share ? (view.model.collapsed ? "Expand video panel" : "Minimize video panel")
                                          : (view.model.collapsed ? "Show video" : "Hide video")
                    onActivated: view.model.collapsed = !view.model.collapsed
                    contentItem: Item {
                        Rectangle {
                            anchors.centerIn: parent
                            width: 11
                            height: view.model.collapsed ? 9 : 1.3
                            color: view.model.collapsed ? "transparent" : view.ink
                            border.color: view.ink
                            border.width: view.model.collapsed ? 1.2 : 0
                            radius: view.model.collapsed ? 1.5 : 0
                        }
                    }
                }
                Tool {
                    visible: !view.model.collapsed
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "miniTool:layout"
                    tip: view.model.gallery ? "Switch to Active Speaker View" : "Switch to Gallery View"
                    onActivated: view.model.gallery = !view.model.gallery
                    contentItem: Item {
                        Grid {
                            anchors.centerIn: parent
                            visible: view.model.gallery
                            columns: 2
                            spacing: 1.5
                            Repeater {
                                model: 4
                                Rectangle { width: 5; height: 4; radius: 1; color: TdxRoles.miniMark }
                            }
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            visible: !view.model.gallery
                            width: 11
                            height: 9
                            radius: 1.5
                            color: TdxRoles.miniMark
                        }
                    }
                }
                Text {
                    visible: view.model.collapsed && !view.model.share
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 4
                    width: Math.min(implicitWidth, 84)
                    text: view.model.hasTile ? view.model.tileName : view.session.selfName
                    elide: Text.ElideRight
                    font: TdxTheme.font(12)
                    color: view.ink
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                Tool {
                    visible: !view.model.share
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "miniTool:mic"
                    tip: view.session.features.localMedia.micOn ? "Mute my audio" : "Unmute my audio"
                    onActivated: view.session.features.localMedia.toggleMic()
                    contentItem: Item {
                        MtLineIcon { anchors.centerIn: parent; width: 15; height: 15; data: MtIcons.mic; color: TdxRoles.miniGlyph }
                        Rectangle {
                            visible: !view.session.features.localMedia.micOn || view.session.features.localMedia.audioLeft
                            anchors.centerIn: parent
                            width: 17; height: 1.6; radius: 1; rotation: -40
                            color: MtPalette.strike
                        }
                    }
                }
                Tool {
                    visible: !view.model.share
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "miniTool:camera"
                    tip: view.session.features.localMedia.camOn ? "Stop video" : "Start video"
                    onActivated: view.session.features.localMedia.toggleCam()
                    contentItem: Item {
                        MtLineIcon { anchors.centerIn: parent; width: 15; height: 15; data: MtIcons.camera; color: TdxRoles.miniGlyph }
                        Rectangle {
                            visible: !view.session.features.localMedia.camOn
                            anchors.centerIn: parent
                            width: 17; height: 1.6; radius: 1; rotation: -40
                            color: MtPalette.strike
                        }
                    }
                }
                Tool {
                    visible: !view.model.share
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "miniTool:share"
                    tip: "Share"
                    onActivated: view.session.window.miniShare()
                    contentItem: Item {
                        Rectangle {
                            anchors.centerIn: parent
                            width: 17; height: 13; radius: 2
                            color: "transparent"
                            border.color: view.ink
                            border.width: 1.3
                        }
                        MtLineIcon {
                            anchors.centerIn: parent
                            width: 10.4; height: 10.4; box: 12
                            data: MtIcons.upArrow
                            color: view.ink
                            lineWidth: 1.3
                        }
                    }
                }
                Tool {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "miniTool:back"
                    tip: view.model.share ? "Show meeting" : "Exit minimized video"
                    onActivated: view.session.window.bringForward()
                    contentItem: Item {
                        MtLineIcon {
                            anchors.centerIn: parent
                            width: 12; height: 12; box: 16
                            data: MtIcons.expand
                            color: TdxRoles.mtCheckOffEdge
                            lineWidth: 1.3
                        }
                    }
                }
            }
        }

        // The talking line of the collapsed video panel.
        Rectangle {
            visible: view.model.collapsed && view.model.share
            x: 2
            width: view.width - 4
            height: 30
            color: view.pictureBack
            Text {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 24.7
                rightPadding: 8
                width: parent.width
                text: view.model.talking.length > 0 ? "Talking: " + view.model.talking : "Talking:"
                elide: Text.ElideRight
                font: TdxTheme.font(13)
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onDoubleClicked: view.session.window.bringForward()
            }
        }

        // One participant's picture.
        Rectangle {
            visible: !view.model.collapsed && !view.model.gallery
            x: 2
            width: view.width - 4
            height: view.model.share ? 126 : 125
            color: view.pictureBack
            border.width: 0

            MtSlots.MiniVideoSlot {
                objectName: "miniPicture"
                anchors.fill: parent
                visible: view.model.tileHasVideo
                track: view.model.tileVideo
                mirrored: view.model.tileIsSelf && view.session.features.roomInfo.mirror
            }
            Rectangle {
                visible: view.model.hasTile && !view.model.tileHasVideo
                anchors.centerIn: parent
                width: 56
                height: 56
                radius: 6
                color: MtPalette.avatar
                Text {
                    anchors.centerIn: parent
                    text: view.model.tileInitials
                    font: TdxTheme.font(22, Font.Bold)
                    color: "white"
                }
            }
            Rectangle {
                objectName: "miniRec"
                visible: view.recording
                x: 4
                y: 4
                width: recText.implicitWidth
                height: recText.implicitHeight
                radius: 4
                color: TdxRoles.miniRecBack
                Text {
                    id: recText
                    topPadding: 1
                    leftPadding: 6
                    bottomPadding: 2
                    rightPadding: 6
                    text: "\u25CF REC"
                    font: TdxTheme.font(10.5)
                    color: TdxRoles.miniRecInk
                }
            }
            Rectangle {
                visible: view.model.hasTile
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.leftMargin: 0.67
                anchors.bottomMargin: 2
                width: chip.implicitWidth + 8
                height: 20
                radius: 4
                color: TdxRoles.miniButton
                Row {
                    id: chip
                    anchors.verticalCenter: parent.verticalCenter
                    x: 4
                    spacing: 3
                    Text {
                        width: Math.min(implicitWidth, 178)
                        text: view.model.tileName
                        elide: Text.ElideRight
                        font: TdxTheme.font(12.5)
                        color: "white"
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: 2
                border.color: view.model.tileSpeaking ? MtPalette.speaking : "transparent"
            }
        }

        // The gallery.
        ListView {
            visible: !view.model.collapsed && view.model.gallery
            x: 2
            width: view.width - 4
            height: Math.max(0, view.height - 28 - 2)
            spacing: 2
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: view.model.cells
            delegate: Rectangle {
                id: cell
                required property string name
                required property string initials
                required property bool micOn
                required property bool hasVideo
                required property bool isSelf
                required property bool speaking
                required property QtObject track
                width: ListView.view.width
                height: 128
                color: view.pictureBack
                Accessible.role: Accessible.StaticText
                Accessible.name: cell.name + (cell.micOn ? "" : ", muted")

                MtSlots.MiniVideoSlot {
                    anchors.fill: parent
                    visible: cell.hasVideo
                    track: cell.hasVideo ? cell.track : null
                    mirrored: cell.isSelf && view.session.features.roomInfo.mirror
                }

                Text {
                    visible: view.model.share && !cell.hasVideo
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, 200)
                    text: cell.name
                    elide: Text.ElideRight
                    font: TdxTheme.font(18, Font.Bold)
                    color: "white"
                }
                Rectangle {
                    visible: !view.model.share && !cell.hasVideo
                    anchors.centerIn: parent
                    width: 56
                    height: 56
                    radius: 8
                    color: MtPalette.avatar
                    Text {
                        anchors.centerIn: parent
                        text: cell.initials
                        font: TdxTheme.font(24, Font.DemiBold)
                        color: "white"
                    }
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 2
                    width: cellName.width + 10
                    height: cellName.implicitHeight + 3
                    radius: 4
                    color: TdxRoles.miniBar
                    Text {
                        id: cellName
                        x: 5
                        y: 1
                        width: Math.min(implicitWidth, 178)
                        text: cell.name
                        elide: Text.ElideRight
                        font: TdxTheme.font(12)
                        color: "white"
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.width: 2
                    border.color: cell.speaking ? MtPalette.speaking : "transparent"
                }
                MouseArea {
                    anchors.fill: parent
                    onDoubleClicked: view.session.window.bringForward()
                }
            }
        }
    }
}
