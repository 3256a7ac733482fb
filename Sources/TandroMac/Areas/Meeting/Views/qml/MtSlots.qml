import QtQuick
import Tandro.ShellKit
import Tandro.MeetingStage
import Tandro.Meeting.Join
import Tandro.Record

// The places where the stage, the join screens and the mini window's video go. Each is a plain
// stand-in that names what belongs there.
QtObject {
    // A stand-in: the place's name, centred on the given colour.
    component Placeholder: Rectangle {
        property string label: ""
        color: "transparent"
        Accessible.name: label

        Text {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            text: parent.label
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            font: TdxTheme.font(14)
            color: TdxRoles.mtGreyInk
        }
    }

    // The stage with its tiles, over the stage colour; the anchors are the bars' items in the
    // room's coordinate space, for menus that open next to them.
    component StageSlot: Item {
        id: stage
        required property var session
        property var share: null
        property var anchors_: ({})

        MtStageView {
            anchors.fill: parent
            tiles: stage.session ? stage.session.features.tiles.model : null
            remoteViewer: stage.share ? stage.share.viewer : null
            shareKey: stage.session ? stage.session.features.tiles.currentShareKey : ""
            leaveOutShares: stage.session ? stage.session.features.tiles.dualKey !== "" : false
            speakerView: stage.session ? stage.session.features.tiles.viewSpeaker : false
            hideSelf: stage.session ? stage.session.features.tiles.hideSelf : false
            shareMax: stage.session ? stage.session.features.tiles.shareMax : false
            activeSpeaker: stage.session ? stage.session.features.tiles.activeSpeaker : ""
            // The sharer's presenter layout puts their camera beside or over the share.
            remoteLayout: stage.session ? stage.session.features.dataChannel.remoteLayout : 0
            layoutFrom: stage.session ? stage.session.features.dataChannel.layoutFrom : ""
            galPage: stage.session ? stage.session.window.x.galPage : 0
            hoverTile: stage.session ? stage.session.window.x.hoverTile : ""
            namesVisible: stage.session ? stage.session.window.x.namesVisible : false
            dimmed: stage.session ? stage.session.window.dimmed : []
            badges: stage.session ? stage.session.features.tiles.badges : []
            hands: stage.session ? stage.session.features.reactions.hands : []
            myHand: stage.session ? stage.session.features.reactions.myHand : false
            mirror: stage.session ? stage.session.features.roomInfo.mirror : true
            tileLayers: stage.session ? stage.session.features.tiles.layers : null
            viewerTools: stage.session ? stage.session.features.tiles.viewerTools : null
            onHoverRequested: tileId => { if (stage.session) stage.session.window.hoverNote(tileId) }
            onShareMaxToggled: if (stage.session) stage.session.features.tiles.shareMax = !stage.session.features.tiles.shareMax
            onGalleryRequested: if (stage.session) stage.session.features.tiles.viewSpeaker = false
            onReported: (ids, boxes, pages, page) => { if (stage.session) stage.session.window.galNote(pages, page) }
        }
    }

    // The stage's overlays (reaction bubbles, welcome, connecting, notice, admit bar) over the stage.
    component OverlaySlot: Item {
        id: over
        required property var session

        MtStageOverlays {
            anchors.fill: parent
            isHost: over.session ? over.session.isHost : false
            floats: over.session ? over.session.features.reactions.bubbles : null
            // The first waiting person shows in the admit bar; the count in its caption.
            waiters: {
                const m = over.session ? over.session.features.hostTools.waiterModel : null
                const n = m && over.session.isHost ? m.count : 0
                const out = []
                for (let i = 0; i < n; ++i)
                    out.push(m.get(i))
                return out
            }
            welcome: over.session ? over.session.cards.welcome : false
            netCard: over.session ? over.session.cards.netCard : false
            netCardText: over.session ? over.session.cards.netCardText : "Connecting…"
            connectingCard: over.session ? over.session.cards.connectingCard : false
            volBanner: over.session ? over.session.features.roomInfo.volBanner : false
            noticeShown: over.session ? over.session.cards.noticeText.length > 0 : false
            noticeText: over.session ? over.session.cards.noticeText : ""
            noticeKind: over.session ? over.session.cards.noticeKind : 1
            onAdmit: (waitId) => over.session.features.hostTools.admit(waitId)
            onDeny: (waitId) => over.session.features.hostTools.deny(waitId)
            onVolumeUp: over.session.features.roomInfo.volBannerUp()
            onVolumeClosed: over.session.features.roomInfo.closeVolBanner()
        }

        // Recording on this computer, at the stage's top-left corner.
        RcPillHost {
            id: pillHost
            registry: RcRegistry
            session: over.session
        }
        RcPill {
            objectName: "recPill"
            recorder: pillHost.recorder
            visible: pillHost.shown
        }
    }

    // The pending dialog of the session; its answers go back to the session.
    component DialogSlot: MtDialogView {
        required property var session
        required property var record
        dialogId: record.id ?? 0
        kind: record.kind ?? "note"
        title: record.title ?? ""
        message: record.message ?? ""
        primary: record.primary ?? ""
        close: record.close ?? "OK"
        checkLabel: record.checkLabel ?? ""
        checkOn: record.checkOn ?? false
        text: record.text ?? ""
        onPrimaryAnswer: (check, typed) => session.features.dialogs.primaryShown(check, typed)
        onCloseAnswer: session.features.dialogs.closeShown()
    }

    // One join screen per phase: 0 pre-join, 1 connecting, 2 passcode, 3 waiting room,
    // 5 failed, 6 the end card.
    component JoinSlot: MtJoinScreens {}

    // The mini window's picture of one participant.
    component MiniVideoSlot: Item {
        id: mini
        property var track: null
        property bool mirrored: false

        MtVideoView {
            anchors.fill: parent
            source: mini.track
            fill: true
            mirror: mini.mirrored
        }
    }
}
