import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Core
import Tandro.Effects
import Tandro.Settings

// Video & effects: the camera preview over a strip of tabs that jump to the page's sections:
// the camera, appearance, backgrounds, avatars, filters and studio effects.
Item {
    id: page

    property int stamp: 0
    property int tab: 0
    property string bgError: ""
    readonly property var anchors_: ["video", "appearance", "backgrounds", "avatars", "filters", "effects"]
    readonly property int bgMode: VideoSettings.bgMode
    readonly property string bgImage: VideoSettings.bgImage
    readonly property string filter: stamp >= 0 ? StVideo.filterPref() : ""
    readonly property string avatar: stamp >= 0 ? StVideoStudio.avatar() : "none"

    Connections {
        target: SettingsStore
        function onChanged() { page.stamp++ }
    }
    StCameraModel { id: cam; objectName: "cameraModel"; hubs: StMediaHubs }
    Component.onCompleted: {
        cam.start()
        Qt.callLater(page.go)
    }
    Connections {
        target: StNavModel
        function onAnchorTickChanged() { Qt.callLater(page.go) }
    }
    Component.onDestruction: cam.stop()

    // While a tab's jump settles, scrolling does not move the tab.
    property double holdUntil: 0
    // The section a tab jumped to stays at the top while sections above it grow (the library's
    // pictures arrive after the page opens), until the person scrolls.
    property int pinned: -1

    // Another window asked for a section by its anchor.
    function go() {
        const i = page.anchors_.indexOf(StNavModel.anchor)
        if (i >= 0)
            page.jump(i)
    }

    function jump(i) {
        page.tab = i
        page.pinned = i
        page.holdUntil = Date.now() + 600
        page.keepPinned()
    }

    function keepPinned() {
        if (page.pinned < 0)
            return
        const y = StPageScroll.anchorY(body, page.anchors_[page.pinned])
        if (y >= 0)
            flick.contentY = Math.min(y, Math.max(0, flick.contentHeight - flick.height))
    }

    Column {
        id: head
        x: StC.contentLeft
        y: 12
        spacing: 10
        StVideoPreview { cam: cam; stamp: page.stamp }
        StVideoTabs {
            objectName: "videoTabs"
            items: ["Video", "Appearance", "Backgrounds", "Avatars", "Filters", "Effects"]
            selected: page.tab
            onChosen: index => page.jump(index)
        }
    }

    Flickable {
        id: flick
        objectName: "videoScroll"
        x: StC.contentLeft
        y: head.y + head.height + 4
        width: parent.width - StC.contentLeft - StC.contentRight
        height: parent.height - y
        contentWidth: width
        contentHeight: body.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: page.pinned = -1
        onContentHeightChanged: page.keepPinned()
        onContentYChanged: {
            if (Date.now() >= page.holdUntil)
                page.tab = StPageScroll.spy(body, page.anchors_, contentY)
        }
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            onPressedChanged: if (pressed) page.pinned = -1
        }

        StPage {
            id: body
            width: flick.width

            Item {
                width: parent.width
                height: videoHead.height
                StSection { id: videoHead; title: "Video"; anchor: "video"; width: 200 }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    StLinkButton { text: "Not seeing any video?"; ink: TdxRoles.pageInk; onClicked: help.open() }
                    StInfoIcon { tooltip: "Quick checks to try when your camera shows no picture." }
                    StFlyout {
                        id: help
                        side: ShPopupFit.Above
                        title: "Not seeing any video?"
                        StText { width: 300; wrap: true; font.weight: Font.DemiBold; text: "1. Check the camera itself" }
                        StHelp { width: 300; text: "Make sure the camera is connected, its privacy switch or lens cover is open, and your user may use video devices." }
                        StText { width: 300; wrap: true; font.weight: Font.DemiBold; text: "2. Close other apps using the camera" }
                        StHelp { width: 300; text: "Only one app can use the camera at a time. Close other video apps or a browser tab with video, then turn your video off and on again." }
                        StText { width: 300; wrap: true; font.weight: Font.DemiBold; text: "3. Pick another camera" }
                        StHelp { width: 300; text: "If your computer has more than one camera, choose a different one in the Camera list." }
                    }
                }
            }
            StCard {
                Row {
                    spacing: 16
                    StText { anchors.verticalCenter: parent.verticalCenter; text: "Camera" }
                    StDropdown {
                        objectName: "cameraList"
                        width: 280
                        enabled: cam.names.length > 0
                        items: cam.names.length > 0 ? cam.names : ["No camera found"]
                        selected: cam.names.length > 0 ? cam.selectedIndex : 0
                        label: "Camera"
                        onChosen: i => cam.pick(i)
                    }
                }
                Row {
                    spacing: 24
                    StCheckBox {
                        text: "HD"
                        isOn: VideoSettings.hd
                        onFlip: on => VideoSettings.hd = on
                    }
                    StCheckBox {
                        text: "Original ratio"
                        isOn: VideoSettings.originalRatio
                        onFlip: on => VideoSettings.originalRatio = on
                    }
                    Row {
                        spacing: 4
                        StCheckBox {
                            text: "Mirror my video preview"
                            isOn: VideoSettings.mirror
                            onFlip: on => VideoSettings.mirror = on
                        }
                        StInfoIcon { tooltip: "Flips only your own view of your video. Others still see you the right way round." }
                    }
                }
                StVideoDiagRow {}
            }

            StSection { title: "Appearance"; anchor: "appearance" }
            StVideoAppearance {}

            StSection { title: "Backgrounds"; anchor: "backgrounds" }
            Grid {
                objectName: "bgGrid"
                columns: 4
                columnSpacing: 134 - 119
                rowSpacing: 6
                StBgTile {
                    objectName: "bg:none"
                    text: "None"
                    label: "None"
                    symbol: "\u2298"
                    chosen: page.bgMode === 0
                    onClicked: StVideo.chooseBackground(0, "")
                }
                StBgTile {
                    objectName: "bg:blur"
                    text: "Blur"
                    label: "Blur"
                    dark: true
                    chosen: page.bgMode === 1
                    onClicked: StVideo.chooseBackground(1, "")
                }
                StBgTile {
                    objectName: "bg:add"
                    text: "Add a background"
                    label: "Add"
                    symbol: "+"
                    onClicked: StVideo.pickBackground()
                }
                Repeater {
                    model: page.stamp >= 0 ? StVideo.bgImages() : []
                    delegate: StBgTile {
                        required property string modelData
                        objectName: "bg:" + modelData
                        text: StVideo.backgroundName(modelData)
                        dark: true
                        path: modelData
                        video: StVideo.isVideo(modelData)
                        chosen: page.bgMode === 2 && page.bgImage === modelData
                        removable: true
                        onClicked: StVideo.chooseBackground(2, modelData)
                        onRemoveAsked: StVideo.removeBackground(modelData)
                    }
                }
            }
            Connections {
                target: StBgThumbs
                function onRefused(sentence) { page.bgError = sentence }
            }
            Connections {
                target: StVideo
                function onBackgroundPicked(refusal) { page.bgError = refusal }
            }
            StHelp { objectName: "bgError"; visible: page.bgError.length > 0; width: parent.width; text: page.bgError; color: TdxRoles.pageAlert }
            MtBgLibraryGrid { width: 536; dark: StC.isDark; columns: 4 }

            StSection { title: "Avatars"; anchor: "avatars" }
            StVideoGrid {
                unavailable: StVideoStudio.unavailable(StVideoStudio.Avatars)
                StFxTile {
                    objectName: "avatar:none"
                    text: "None"
                    showNone: true
                    fill: TdxRoles.stPreviewBack
                    chosen: page.avatar === "none"
                    onClicked: StVideoStudio.chooseAvatar("none")
                }
                Repeater {
                    model: StVideoStudio.items(StVideoStudio.Avatars)
                    delegate: StFxArtTile {
                        required property var modelData
                        objectName: "avatar:" + modelData.id
                        kind: "avatar"
                        itemId: modelData.id
                        text: modelData.name
                        clearFace: true
                        chosen: page.avatar === modelData.id
                        onClicked: StVideoStudio.chooseAvatar(modelData.id)
                    }
                }
            }

            StSection { title: "Filters"; anchor: "filters" }
            StVideoGrid {
                unavailable: StVideoStudio.unavailable(StVideoStudio.Frames)
                StFxTile {
                    objectName: "filter:none"
                    text: "None"
                    showNone: true
                    fill: TdxRoles.stPreviewBack
                    chosen: page.filter === "" || page.filter === "none"
                    onClicked: StVideo.chooseFilter("none")
                }
                Repeater {
                    model: StVideo.filterNames
                    delegate: StFxTile {
                        required property int index
                        required property string modelData
                        objectName: "filter:" + modelData
                        text: modelData
                        fill: StVideo.filterSwatch(index + 1)
                        chosen: page.filter === "color:" + (index + 1)
                        onClicked: StVideo.chooseFilter("color:" + (index + 1))
                    }
                }
                Repeater {
                    model: StVideoStudio.stickers()
                    delegate: StFxArtTile {
                        required property var modelData
                        objectName: "sticker:" + modelData.value
                        kind: modelData.kind
                        itemId: modelData.id
                        text: modelData.name
                        chosen: page.filter === modelData.value
                        onClicked: StVideo.chooseFilter(modelData.value)
                    }
                }
            }

            StSection { title: "Studio effects"; anchor: "effects" }
            StVideoStudioEditor { stamp: page.stamp }
            // Room for the last sections' headings to reach the top.
            Item { width: 1; height: 240 }
        }
    }
}
