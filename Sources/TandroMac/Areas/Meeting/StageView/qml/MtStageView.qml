import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Core
import Tandro.MeetingStage

// The stage: lays the session's tiles out (speaker view, gallery or a share layout), draws
// them with the "+N" box and the strip handle, and reports a new layout to the layer requests
// and the gallery paging. It writes nothing itself; the answers go out as signals.
Item {
    id: stage

    // The session's tile list (roles id, identity, name, isSelf, isScreen, micOn, hasVideo,
    // speaking, quality, track, aspect).
    property var tiles: null
    property bool speakerView: false
    property bool hideSelf: false
    property string shareKey
    property bool leaveOutShares: false
    property bool shareMax: false
    property string activeSpeaker
    property int remoteLayout: 0
    property string layoutFrom
    property int galPage: 0
    property bool mirror: true
    property bool isSample: false
    property bool namesVisible: false
    property string hoverTile
    // The reaction badges as [{tileId, seq, emoji}].
    property var badges: []
    // The identities with a raised hand, and the own hand.
    property var hands: []
    property bool myHand: false
    property var dimmed: []
    property string selfAvatarUrl
    property bool animateEmojis: true
    // viewGeom(tile, size) of the shown share: its zoom and pan.
    property real shareZoom: 1
    property point sharePan: Qt.point(0, 0)
    // The viewer's annotation tools (MtViewerTools): a canvas over the shown share while on.
    property var viewerTools: null
    // The meeting's remote-control viewer: its overlay goes over remote shared screens.
    property var remoteViewer: null
    readonly property bool remoteBusy: remoteViewer !== null && remoteViewer.state !== 0
    // The colour behind the stage, for the tiles' rounded video corners.
    property color stageInk: TdxTheme.mtStage
    // The meeting's MtTileLayers, told of every new layout.
    property alias tileLayers: placed.tileLayers
    readonly property alias placed: placed

    // x.hoverTile: the tile under the pointer, or "" when it left.
    signal hoverRequested(string tileId)
    // A double-click on the shown share.
    signal shareMaxToggled()
    // The "+N" box: switch to the gallery.
    signal galleryRequested()
    // A new layout signature: xe.layoutIds, xe.boxes and galNote(pages, page).
    signal reported(var ids, var boxes, int pages, int page)

    MtStageModel {
        id: placed
        tiles: stage.tiles
        stageWidth: stage.width
        stageHeight: stage.height
        speakerView: stage.speakerView
        hideSelf: stage.hideSelf
        shareKey: stage.shareKey
        leaveOutShares: stage.leaveOutShares
        shareMax: stage.shareMax
        activeSpeaker: stage.activeSpeaker
        remoteLayout: stage.remoteLayout
        layoutFrom: stage.layoutFrom
        galPage: stage.galPage
        settings: SettingsStore
        onReported: (ids, boxes, pages, page) => stage.reported(ids, boxes, pages, page)
    }

    Repeater {
        model: placed

        MtTileView {
            id: tileDelegate
            required property int index
            required property string tileId
            required property string identity
            required property var model

            z: index
            x: model.frameX
            y: model.frameY
            width: model.frameW
            height: model.frameH
            objectName: "tile:" + tileId
            name: model.name
            isSelf: model.isSelf
            isScreen: model.isScreen
            micOn: model.micOn
            hasVideo: model.hasVideo
            speaking: model.speaking
            paused: model.paused
            quality: model.quality
            track: model.track
            boxed: model.boxed
            avatarSide: model.avatarSide
            circle: model.circle
            chipMargin: model.chipMargin
            // The annotate bar takes the tile's left edge: the name chip moves to its right.
            chipInset: annotatingHere ? 8 + 43 : 0
            fit: model.fit
            mirrorSelf: stage.mirror
            selfAvatarUrl: stage.selfAvatarUrl
            showName: stage.namesVisible || stage.hoverTile === tileId
            dimmed: stage.dimmed.indexOf(tileId) >= 0
            badge: stage.badges.find(b => b.tileId === tileId) ?? null
            handRaised: !model.isScreen && (model.isSelf ? stage.myHand : stage.hands.indexOf(identity) >= 0)
            animateEmojis: stage.animateEmojis
            stageInk: stage.stageInk
            // Remote control maps onto the picture fitted and centred: no zoom or pan then.
            zoom: shownShare && !stage.remoteBusy ? shownZoom : 1
            pan: shownShare && !stage.remoteBusy ? heldPan : Qt.point(0, 0)

            readonly property bool shownShare: model.isScreen && tileId === stage.shareKey && !stage.isSample
            readonly property real shareAspect: model.aspect > 0 ? model.aspect : 16 / 9
            // The viewer's zoom from the View Options menu, over the fitted picture.
            readonly property real shownZoom: stage.viewerTools !== null
                                              ? stage.shareZoom * stage.viewerTools.magnify(Qt.size(width, height), shareAspect,
                                                                                            Screen.devicePixelRatio,
                                                                                            stage.viewerTools.viewZoom)
                                              : stage.shareZoom
            // The viewer's drag pan, held so the magnified picture keeps the tile covered.
            readonly property point heldPan: stage.viewerTools !== null
                                             ? stage.viewerTools.heldPan(Qt.size(width, height), shareAspect, shownZoom,
                                                                         stage.viewerTools.pan)
                                             : stage.sharePan
            readonly property bool annotatingHere: shownShare && stage.viewerTools !== null && stage.viewerTools.annotating

            MtShareInkView {
                id: inkView
                objectName: "shareInk"
                anchors.fill: parent
                z: 10
                // Takes the pointer while drawing, or to pan a picture magnified beyond its fit.
                visible: tileDelegate.annotatingHere || (tileDelegate.shownShare && stage.viewerTools !== null
                                                         && tileDelegate.zoom > 1.001)
                enabled: visible
                tools: stage.viewerTools
                aspect: tileDelegate.model.aspect > 0 ? tileDelegate.model.aspect : 16 / 9
                magnify: tileDelegate.zoom
                pan: tileDelegate.pan

                // The viewer's text entry at the text's place; Return keeps it, Escape drops it.
                TextField {
                    objectName: "shareInkText"
                    visible: tileDelegate.annotatingHere && stage.viewerTools.textOpen
                    onVisibleChanged: if (visible) forceActiveFocus()
                    x: inkView.textCorner.x
                    y: inkView.textCorner.y
                    width: Math.max(120, Math.min(320, inkView.width - x - 8))
                    padding: 2
                    placeholderText: ""
                    text: stage.viewerTools !== null ? stage.viewerTools.textDraft : ""
                    color: stage.viewerTools !== null ? stage.viewerTools.inkColor : TdxRoles.mtBright
                    font: TdxTheme.font(inkView.textSize, Font.Normal)
                    background: Rectangle {
                        color: TdxRoles.mtPointerShadow
                        border.color: TdxRoles.mtRingSoft
                        border.width: 1
                    }
                    onTextEdited: stage.viewerTools.textDraft = text
                    Keys.onReturnPressed: stage.viewerTools.commitText(true)
                    Keys.onEnterPressed: stage.viewerTools.commitText(true)
                    Keys.onEscapePressed: stage.viewerTools.commitText(false)
                    Accessible.name: "Text"
                }
            }

            MtViewOptions {
                z: 12
                anchors.horizontalCenter: parent.horizontalCenter
                y: 6
                visible: tileDelegate.shownShare && stage.viewerTools !== null && !stage.remoteBusy
                tools: stage.viewerTools
            }

            Loader {
                anchors.fill: parent
                z: 11
                active: tileDelegate.annotatingHere
                sourceComponent: MtViewerAnnotateBar {
                    tools: stage.viewerTools
                    tileHeight: tileDelegate.height
                }
            }

            onHovered: inside => {
                if (stage.namesVisible)
                    return;
                if (inside)
                    stage.hoverRequested(tileId);
                else if (stage.hoverTile === tileId)
                    stage.hoverRequested("");
            }
            onDoubleClicked: {
                if (tileId === stage.shareKey)
                    stage.shareMaxToggled();
            }

            Loader {
                anchors.fill: parent
                z: 10
                active: tileDelegate.isScreen && !tileDelegate.isSelf && stage.remoteViewer !== null && !stage.isSample
                sourceComponent: RmViewerOverlay {
                    viewer: stage.remoteViewer
                    tileId: tileDelegate.tileId
                }
            }
        }
    }

    MouseArea {
        id: more
        objectName: "moreBox"
        z: 1000
        visible: placed.moreCount > 0
        x: placed.moreFrame.x
        y: placed.moreFrame.y
        width: placed.moreFrame.width
        height: placed.moreFrame.height
        hoverEnabled: true
        onClicked: stage.galleryRequested()
        ToolTip.text: "Switch to Gallery view"
        ToolTip.visible: containsMouse && Window.window !== null
        ToolTip.delay: 600

        Accessible.role: Accessible.Button
        Accessible.name: "Switch to Gallery view"
        Accessible.onPressAction: stage.galleryRequested()

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: TdxTheme.mtTile
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "white"
                opacity: more.pressed ? 0.18 : more.containsMouse ? 0.12 : 0
            }
        }
        Text {
            anchors.centerIn: parent
            text: "+" + placed.moreCount
            color: "white"
            font: TdxTheme.font(16, Font.DemiBold)
        }
    }

    Rectangle {
        objectName: "stripHandle"
        z: 1001
        visible: placed.handleY >= 0
        width: 40
        height: 3
        radius: 1.5
        x: (stage.width - width) / 2
        y: placed.handleY
        color: TdxTheme.mtHandle
    }
}
