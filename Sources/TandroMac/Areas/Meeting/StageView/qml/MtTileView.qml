import QtQuick
import Tandro.ShellKit
import Tandro.MeetingStage

// One stage tile: the participant's video or an avatar, the speaking ring, the name chip with
// connection bars and the muted mark, a raised hand and a reaction badge. It keeps no state; the pointer's
// hover and double-click go out as signals.
Item {
    id: tile

    property string tileId
    property string name
    property bool isSelf
    property bool isScreen
    property bool micOn
    property bool hasVideo
    property bool speaking
    // A screen share its sharer paused: the last picture stays, marked so.
    property bool paused
    property int quality
    property var track: null
    // The look.
    property bool boxed: true
    property real avatarSide: 56
    property bool circle: false
    property real chipMargin: 4
    // Room kept at the left of the name chip, for a tool column lying over the tile.
    property real chipInset: 0
    property bool fit: false
    // The view state.
    property bool mirrorSelf: true
    property string selfAvatarUrl
    property bool showName: false
    property bool dimmed: false
    property var badge: null
    // The participant's hand is up: a hand in the top-trailing corner until lowered.
    property bool handRaised: false
    property bool animateEmojis: true
    property real zoom: 1
    property point pan: Qt.point(0, 0)
    // What lies around the tile, for the video's rounded corners.
    property color stageInk: TdxTheme.mtStage

    signal hovered(bool inside)
    signal doubleClicked()

    readonly property color tileFill: TdxTheme.mtTile
    readonly property color speakingInk: TdxTheme.teal
    readonly property bool showsVideo: hasVideo && track !== null

    Accessible.role: Accessible.Graphic
    Accessible.name: MtStageText.spokenName(name, isScreen, micOn, hasVideo, speaking)

    Rectangle {
        anchors.fill: parent
        visible: tile.boxed
        radius: 10
        color: tile.tileFill
    }

    Item {
        id: videoClip
        anchors.fill: parent
        visible: tile.showsVideo
        clip: true
        opacity: tile.dimmed ? 0.25 : 1

        MtVideoView {
            objectName: "video"
            width: parent.width
            height: parent.height
            x: tile.pan.x
            y: tile.pan.y
            scale: tile.zoom
            source: tile.showsVideo ? tile.track : null
            fill: !tile.fit
            mirror: tile.mirrorSelf && tile.isSelf
        }
    }

    // The video's rounded corners.
    Repeater {
        model: videoClip.visible && tile.boxed ? 4 : 0
        MtTileCorner {
            required property int index
            corner: index
            width: 10
            height: 10
            x: index === 1 || index === 2 ? tile.width - 10 : 0
            y: index >= 2 ? tile.height - 10 : 0
            color: tile.stageInk
        }
    }

    Rectangle {
        id: avatar
        objectName: "avatar"
        visible: !tile.showsVideo && !tile.isScreen
        anchors.centerIn: parent
        width: tile.avatarSide
        height: tile.avatarSide
        radius: tile.circle ? width / 2 : Math.max(0.075 * width, 6)
        color: TdxTheme.brand
        clip: photo.visible

        readonly property string photoUrl: tile.isSelf ? MtStageText.photoUrl(tile.selfAvatarUrl) : ""

        Text {
            anchors.centerIn: parent
            width: parent.width * 0.9
            horizontalAlignment: Text.AlignHCenter
            visible: photo.status !== Image.Ready
            text: MtStageText.initials(tile.name)
            Accessible.ignored: true
            color: "white"
            font: TdxTheme.font(Math.max(0.4 * avatar.width, 10), Font.Bold)
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: Math.max(0.2 * avatar.width, 5)
            elide: Text.ElideNone
        }
        Image {
            id: photo
            anchors.fill: parent
            visible: avatar.photoUrl !== "" && status === Image.Ready
            source: avatar.photoUrl
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
        }
        Rectangle {
            anchors.fill: parent
            visible: !tile.boxed
            radius: parent.radius
            color: "transparent"
            border.width: 2
            border.color: tile.speaking ? tile.speakingInk : "transparent"
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: tile.boxed
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: tile.speaking ? tile.speakingInk : "transparent"
    }

    Rectangle {
        objectName: "pausedMark"
        visible: tile.isScreen && tile.paused
        anchors.centerIn: parent
        width: pausedText.implicitWidth + 24
        height: pausedText.implicitHeight + 12
        radius: 8
        color: tile.tileFill
        Text {
            id: pausedText
            anchors.centerIn: parent
            text: "Screen sharing paused"
            color: "white"
            font: TdxTheme.font(14)
        }
    }

    Rectangle {
        id: chip
        objectName: "nameChip"
        visible: tile.showName || tile.isScreen
        x: tile.chipMargin + tile.chipInset
        y: tile.height - tile.chipMargin - height
        width: chipRow.implicitWidth + 14
        height: chipRow.implicitHeight + 6
        radius: 6
        color: tile.tileFill

        Row {
            id: chipRow
            x: 6
            y: 3
            spacing: 4

            Row {
                id: bars
                objectName: "bars"
                visible: !tile.isScreen && tile.quality >= 1
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1.5
                height: 11
                Repeater {
                    model: [5, 8, 11]
                    Rectangle {
                        required property int index
                        required property int modelData
                        y: 11 - modelData
                        width: 3
                        height: modelData
                        radius: 1
                        color: MtStageText.barColor(index, tile.quality)
                    }
                }
            }
            MtStageIcon {
                id: mutedMark
                objectName: "mutedMark"
                visible: !tile.isScreen && !tile.micOn
                anchors.verticalCenter: parent.verticalCenter
                name: "mic.slash.fill"
                size: 10.5
                color: TdxTheme.mtDanger
            }
            Text {
                objectName: "chipName"
                anchors.verticalCenter: parent.verticalCenter
                // Cut short of the tile's edge, and of the raised hand in its corner.
                width: Math.max(0, Math.min(implicitWidth, 220, tile.width - chip.x - 14
                                            - (bars.visible ? bars.width + chipRow.spacing : 0)
                                            - (mutedMark.visible ? mutedMark.width + chipRow.spacing : 0)
                                            - (tile.handRaised ? 30 + 8 + 4 : 8)))
                text: tile.name
                color: "white"
                font: TdxTheme.font(12.5)
                Accessible.ignored: true
                elide: Text.ElideRight
            }
        }
    }

    Rectangle {
        objectName: "handMark"
        visible: tile.handRaised
        x: tile.width - width - 8
        y: 8
        width: 30
        height: 30
        radius: 15
        color: tile.tileFill
        Accessible.ignored: true
        Text {
            anchors.centerIn: parent
            text: "✋"
            color: "white"
            font: TdxTheme.font(16)
        }
    }

    Loader {
        anchors.fill: parent
        active: tile.badge !== null && tile.badge !== undefined
        sourceComponent: badgeView
    }
    Component {
        id: badgeView
        MtTileBadgeView {
            // A new sequence number makes a new view, so each reaction starts afresh.
            seq: tile.badge.seq
            emoji: tile.badge.emoji
            animate: tile.animateEmojis
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onEntered: tile.hovered(true)
        onExited: tile.hovered(false)
        onDoubleClicked: tile.doubleClicked()
    }
}
