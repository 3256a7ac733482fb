import QtQuick
import Tandro.ShellKit
import Tandro.Core
import Tandro.Meeting
import Tandro.Meeting.Views

// The window controls over the stage: the note at the top, the gallery's page arrows and the
// join-audio prompt.
Item {
    id: layer
    required property var session

    readonly property var x3: session.window.x

    Rectangle {
        id: note
        visible: layer.x3.holdNote.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 62
        width: Math.min(noteText.implicitWidth, 460 - 32) + 32
        height: noteText.height + 14
        radius: 18
        color: TdxTheme.mtOverlay
        border.color: TdxTheme.veil(0.18)
        border.width: 1

        Text {
            id: noteText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 460 - 32)
            text: layer.x3.holdNote
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TdxTheme.font(13)
            color: "white"
        }
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        objectName: "galleryArrows"
        visible: MtBars.galleryArrows(layer.x3.galPages, layer.session.features.tiles.viewSpeaker,
                                      layer.session.features.tiles.currentShareKey)

        Column {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            visible: layer.x3.galPage >= 1
            MtBarButton {
                objectName: "galleryPrevious"
                width: 32
                height: 64
                plate: TdxTheme.mtPlate
                tip: "Previous page"
                onActivated: layer.session.window.galStep(-1)
                contentItem: Item {
                    MtLineIcon { anchors.centerIn: parent; width: 16; height: 16; data: MtIcons.chevronLeft }
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: (layer.x3.galPage + 1) + "/" + layer.x3.galPages
                font: TdxTheme.font(12)
                color: "white"
            }
        }
        Column {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            visible: layer.x3.galPage + 1 < layer.x3.galPages
            MtBarButton {
                objectName: "galleryNext"
                width: 32
                height: 64
                plate: TdxTheme.mtPlate
                tip: "Next page"
                onActivated: layer.session.window.galStep(1)
                contentItem: Item {
                    MtLineIcon { anchors.centerIn: parent; width: 16; height: 16; data: MtIcons.chevronRight }
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: (layer.x3.galPage + 1) + "/" + layer.x3.galPages
                font: TdxTheme.font(12)
                color: "white"
            }
        }
    }

    Rectangle {
        visible: layer.x3.joinAudioPrompt
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 10
        anchors.bottomMargin: 6
        width: 316
        height: prompt.implicitHeight + 22
        radius: 8
        color: MtPalette.menu
        border.color: MtPalette.menuEdge
        border.width: 1

        Column {
            id: prompt
            anchors.fill: parent
            anchors.topMargin: 12
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.bottomMargin: 10
            spacing: 12

            Text {
                text: "Join audio"
                font: TdxTheme.font(15, Font.DemiBold)
                color: "white"
            }
            MtBarButton {
                width: parent.width
                height: 36
                corner: 8
                plate: MtPalette.brand
                tip: "Join with Computer Audio"
                onActivated: layer.session.window.joinAudioFromPrompt()
                contentItem: Text {
                    text: "Join with Computer Audio"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: TdxTheme.font(14, Font.DemiBold)
                    color: "white"
                }
            }
            ShOwnedCheck {
                id: autoAudio
                property bool on: MeetingSettings.autoAudio
                width: parent.width
                height: Math.max(18, autoText.implicitHeight)
                isOn: on
                text: autoText.text
                onFlip: v => {
                    on = v;
                    MeetingSettings.autoAudio = v;
                }
                contentItem: Row {
                    spacing: 8
                    Rectangle {
                        width: 14
                        height: 14
                        radius: 3
                        color: autoAudio.on ? MtPalette.brand : "transparent"
                        border.color: autoAudio.on ? MtPalette.brand : TdxRoles.mtCheckOffEdge
                        border.width: 1
                        MtLineIcon {
                            anchors.fill: parent
                            visible: autoAudio.on
                            data: MtIcons.check
                            lineWidth: 3
                        }
                    }
                    Text {
                        id: autoText
                        width: autoAudio.width - 22
                        text: "Automatically join audio by computer when joining a meeting"
                        wrapMode: Text.Wrap
                        font: TdxTheme.font(12)
                        color: "white"
                    }
                }
            }
            Item {
                width: parent.width
                height: 24
                MtBarButton {
                    anchors.right: parent.right
                    height: 24
                    implicitWidth: closeText.implicitWidth + 16
                    tip: "Close"
                    onActivated: layer.session.window.closeJoinAudioPrompt()
                    contentItem: Text {
                        id: closeText
                        text: "Close"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TdxTheme.font(12)
                        color: TdxRoles.mtNoteInk
                    }
                }
            }
        }
    }
}
