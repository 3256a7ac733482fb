import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.MeetingStage
import Tandro.Meeting.Join

// The waiting room: the user's own preview, the meeting's title and ID, what the host is doing,
// the switches and devices to enter with, and the way out. It fills the window with its own
// background.
Item {
    id: view

    required property MeetingSession session
    required property MtPrejoin prejoin
    property bool micMenu: false
    property bool camMenu: false

    clip: true

    // The preview's video handle, for the video view in `waitVideoSlot`.
    readonly property QtObject previewSource: prejoin.source
    readonly property bool showVideo: session.features.localMedia.camOn && prejoin.previewLive && !prejoin.previewNameBack

    Component.onCompleted: prejoin.waitAppeared()
    Component.onDestruction: prejoin.waitDisappeared()

    // Window background.
    Rectangle {
        anchors.fill: parent
        visible: MtMode.dark
        color: MtJoinLook.waitBack
    }
    Rectangle {
        visible: !MtMode.dark
        anchors.centerIn: parent
        // A diagonal gradient from the top leading to the bottom trailing corner.
        width: Math.sqrt(parent.width * parent.width + parent.height * parent.height)
        height: width
        rotation: -45 + Math.atan2(parent.height, parent.width) * 180 / Math.PI
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: MtJoinLook.waitMeshStart }
            GradientStop { position: 0.5; color: MtJoinLook.waitMeshMiddle }
            GradientStop { position: 1; color: MtJoinLook.waitMeshEnd }
        }
    }
    // Header.
    Row {
        x: 13.5
        height: 48.5
        spacing: 6.5
        enabled: false

        ShLogoView {
            anchors.verticalCenter: parent.verticalCenter
            size: 20
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Tandro · Waiting room")
            font: TdxTheme.font(12.5)
            color: MtJoinLook.waitSecondInk
        }
    }

    // The card.
    Item {
        x: 24
        y: 48.5
        width: parent.width - 48
        height: parent.height - 48.5 - 24

        ShRoundFill {
            id: card
            objectName: "waitCard"
            anchors.centerIn: parent
            width: Math.min(560, parent.width)
            height: Math.min(stack.implicitHeight + 48, parent.height)
            radius: 28
            color: MtJoinLook.card

            Column {
                id: stack
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 16

                // Row 1: the self tile and the info column.
                Row {
                    width: parent.width
                    spacing: 18

                    Item {
                        id: selfTile
                        objectName: "selfTile"
                        width: 200
                        height: 124

                        ShRoundFill {
                            anchors.fill: parent
                            radius: 16
                            color: MtJoinLook.videoBack
                        }
                        // The preview, filled and cropped, clipped to the tile's corners.
                        Item {
                            id: waitVideoSlot
                            objectName: "waitVideoSlot"
                            anchors.fill: parent
                            visible: view.showVideo

                            MtVideoView {
                                anchors.fill: parent
                                source: view.previewSource
                                fill: true
                                mirror: view.prejoin.mirror
                            }
                            // The picture's rounded corners, laid over it in the card's colour.
                            Repeater {
                                model: 4
                                MtTileCorner {
                                    required property int index
                                    corner: index
                                    width: 16
                                    height: 16
                                    x: index === 1 || index === 2 ? parent.width - width : 0
                                    y: index >= 2 ? parent.height - height : 0
                                    color: MtJoinLook.card
                                }
                            }
                        }
                        Text {
                            objectName: "selfName"
                            visible: !view.showVideo
                            anchors.centerIn: parent
                            anchors.verticalCenterOffset: -16
                            width: Math.min(implicitWidth, 176)
                            text: view.prejoin.selfName
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: TdxTheme.font(14, Font.DemiBold)
                            color: "white"
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 10
                            spacing: 8

                            MtPjRoundButton {
                                objectName: "waitMic"
                                symbolIcon: true
                                glyph: "mic"
                                diameter: 30
                                iconSize: 12
                                barWidth: 18
                                barHeight: 2
                                off: !view.session.features.localMedia.micOn
                                tip: "Mute / Unmute my microphone"
                                // A screen reader names what a press does now; the tip names both.
                                Accessible.name: off ? "Unmute my microphone" : "Mute my microphone"
                                onClicked: view.prejoin.waitToggleMic()
                            }
                            MtPjRoundButton {
                                objectName: "waitCam"
                                symbolIcon: true
                                glyph: "video"
                                diameter: 30
                                iconSize: 12
                                barWidth: 18
                                barHeight: 2
                                off: !view.session.features.localMedia.camOn
                                tip: "Start / Stop my video"
                                Accessible.name: off ? "Start my video" : "Stop my video"
                                onClicked: view.prejoin.waitToggleCam()
                            }
                            Item {
                                width: 30
                                height: 30
                                ToolTip.text: view.prejoin.settingsAvailable
                                              ? "Background & effects"
                                              : "The settings window is not available in this version."
                                ToolTip.visible: fxHover.hovered && Window.window !== null
                                ToolTip.delay: 600
                                HoverHandler {
                                    id: fxHover
                                }
                                MtPjRoundButton {
                                    objectName: "waitEffects"
                                    anchors.fill: parent
                                    symbolIcon: true
                                    glyph: "person.crop.rectangle"
                                    diameter: 30
                                    iconSize: 12
                                    off: false
                                    toggle: false
                                    tip: ""
                                    ToolTip.visible: false
                                    Accessible.name: "Background & effects"
                                    enabled: view.prejoin.settingsAvailable
                                    onClicked: view.prejoin.openSettings("Video & effects", "backgrounds")
                                }
                            }
                        }
                    }

                    Column {
                        id: info
                        width: parent.width - 200 - 18
                        spacing: 5

                        Text {
                            objectName: "waitTopic"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: view.session.cards.waitCard.topic
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: TdxTheme.font(20, Font.Bold)
                            color: MtJoinLook.waitTitleInk
                        }
                        Row {
                            width: parent.width
                            spacing: 8
                            Rectangle {
                                y: 6
                                width: 8
                                height: 8
                                radius: 4
                                color: TdxTheme.teal
                            }
                            Text {
                                objectName: "waitHeadline"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: parent.width - 16
                                text: view.session.cards.waitCard.headline
                                wrapMode: Text.Wrap
                                font: TdxTheme.font(13.5)
                                color: MtJoinLook.waitInk
                            }
                        }
                        Text {
                            objectName: "waitId"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: view.prejoin.waitIdText
                            font: TdxTheme.font(12)
                            color: MtJoinLook.waitInk
                        }
                        Item {
                            visible: view.session.cards.waitCard.spin
                            width: parent.width
                            height: spinRow.height + 4
                            Row {
                                id: spinRow
                                objectName: "waitSpinRow"
                                y: 4
                                spacing: 8.5
                                ShSpinner {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 15
                                    height: 15
                                    ink: MtJoinLook.waitInk
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr("Waiting for the host…")
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    font: TdxTheme.font(12)
                                    color: MtJoinLook.waitInk
                                }
                            }
                        }
                        Item {
                            // A poll answer often gives the same sentence as the headline above.
                            visible: view.session.cards.waitCard.status.length > 0
                                     && view.session.cards.waitCard.status !== view.session.cards.waitCard.headline
                            width: parent.width
                            height: statusText.implicitHeight + 4
                            Text {
                                id: statusText
                                objectName: "waitStatus"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                y: 4
                                width: parent.width
                                text: view.session.cards.waitCard.status
                                wrapMode: Text.Wrap
                                font: TdxTheme.font(12.5)
                                color: view.session.cards.waitCard.statusBad ? MtJoinLook.waitBadInk : MtJoinLook.waitInk
                            }
                        }
                    }
                }

                // Row 2: the devices.
                Row {
                    width: parent.width
                    spacing: 10

                    MtPjDropdown {
                        objectName: "waitMicDropdown"
                        width: (parent.width - 10) / 2
                        symbolIcon: true
                        glyph: "mic"
                        label: view.prejoin.waitMicLabel
                        tip: "Microphone and speaker"
                        ink: MtJoinLook.waitDropInk
                        labelInk: MtJoinLook.waitDropInk
                        chevronInk: MtJoinLook.waitChevron
                        plate: MtJoinLook.menu
                        edge: MtJoinLook.waitFieldEdge
                        onClicked: { view.camMenu = false; view.micMenu = !view.micMenu }

                        MtPjPopup {
                            shown: view.micMenu
                            onDismissed: view.micMenu = false
                            MtPjAudioMenu {
                                session: view.session
                                prejoin: view.prejoin
                                close: function() { view.micMenu = false }
                            }
                        }
                    }
                    MtPjDropdown {
                        objectName: "waitCamDropdown"
                        width: (parent.width - 10) / 2
                        symbolIcon: true
                        glyph: "video"
                        label: view.prejoin.waitCamLabel
                        tip: "Camera"
                        ink: MtJoinLook.waitDropInk
                        labelInk: MtJoinLook.waitDropInk
                        chevronInk: MtJoinLook.waitChevron
                        plate: MtJoinLook.menu
                        edge: MtJoinLook.waitFieldEdge
                        onClicked: { view.micMenu = false; view.camMenu = !view.camMenu }

                        MtPjPopup {
                            shown: view.camMenu
                            onDismissed: view.camMenu = false
                            MtPjCameraMenu {
                                session: view.session
                                prejoin: view.prejoin
                                close: function() { view.camMenu = false }
                            }
                        }
                    }
                }

                // Row 3: the feature card, static.
                Item {
                    width: parent.width
                    height: feature.implicitHeight + 44

                    Rectangle {
                        anchors.fill: parent
                        radius: 24
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: TdxTheme.glowStart }
                            GradientStop { position: 0.5; color: TdxTheme.glowMid }
                            GradientStop { position: 1; color: TdxTheme.glowEnd }
                        }
                    }
                    Column {
                        id: feature
                        x: 24
                        y: 22
                        width: parent.width - 48 - 48
                        spacing: 6
                        Text {
                            text: qsTr("WHILE YOU WAIT")
                            font.pixelSize: 11
                            font.bold: true
                            font.letterSpacing: 1.32
                            font.family: TdxTheme.font(11).family
                            color: MtJoinLook.waitGlowInk
                        }
                        Text {
                            width: parent.width
                            text: qsTr("Virtual backgrounds")
                            wrapMode: Text.Wrap
                            font: TdxTheme.font(22, Font.Bold)
                            color: "white"
                        }
                        Text {
                            width: parent.width
                            text: qsTr("Blur your room or choose a picture as your background.")
                            wrapMode: Text.Wrap
                            font: TdxTheme.font(13.5)
                            color: "white"
                        }
                    }
                    Rectangle {
                        anchors.right: parent.right
                        anchors.rightMargin: 24 + 22
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 22 + 2
                        width: 10
                        height: 10
                        radius: 5
                        color: TdxTheme.teal
                    }
                    Rectangle {
                        anchors.right: parent.right
                        anchors.rightMargin: 24
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 22
                        width: 16
                        height: 16
                        radius: 8
                        color: TdxTheme.pink
                    }
                }

                // Row 4: the way out.
                T.AbstractButton {
                    id: leave
                    objectName: "leaveButton"
                    width: parent.width
                    height: 40
                    text: view.session.cards.waitCard.leaveLabel
                    Accessible.name: text
                    containmentMask: leavePlate
                    onClicked: view.prejoin.waitLeave()
                    background: ShRoundFill {
                        id: leavePlate
                        radius: 20
                        color: MtJoinLook.card
                        edge: MtJoinLook.waitBadEdge
                        edgeWidth: 1.5
                    }
                    contentItem: Text {
                        text: leave.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TdxTheme.font(14, Font.Bold)
                        color: MtJoinLook.waitBadInk
                    }
                }
            }
        }
    }
}
