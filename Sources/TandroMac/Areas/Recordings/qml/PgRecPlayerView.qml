import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// The player: the title and meta line with More and Share, the stage with the picture or a note
// and the control bar over its bottom edge (play, seek, time, volume, speed, the small window and
// full screen), then the tabs with the files, the transcript and the statistics.
Item {
    id: root
    objectName: "recPlayerView"

    required property PgRecPlayerState st

    focus: true
    Keys.onPressed: (event) => { event.accepted = root.st.key(event.key, event.modifiers) }

    Rectangle {
        anchors.fill: parent
        color: TdxRoles.recPlayerFill
    }

    // In full screen and in the small floating window the stage fills the window.
    readonly property bool bare: root.st.full || root.st.mini
    readonly property bool showsPicture: root.st.note.length === 0 && root.st.playable

    component BarButton: T.AbstractButton {
        id: bb
        property string glyph
        property string help
        implicitWidth: 36
        implicitHeight: 32
        hoverEnabled: true
        Accessible.name: help
        ToolTip.text: help
        ToolTip.visible: hovered
        ToolTip.delay: 600
        contentItem: Item {
            ShSymbol { anchors.centerIn: parent; name: bb.glyph; size: 16; color: TdxRoles.videoInk }
        }
    }

    // The title and meta line; the owner of a playable recording has More and Share beside them.
    Item {
        id: head
        visible: !root.bare
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: visible ? Math.max(headText.implicitHeight, 54) : 0
        Column {
            id: headText
            anchors { left: parent.left; right: headButtons.visible ? headButtons.left : parent.right; top: parent.top }
            leftPadding: 20
            rightPadding: 20
            topPadding: 10
            bottomPadding: 12
            spacing: 4
            Text {
                objectName: "recPlayerTitle"
                width: parent.width - 40
                text: root.st.title
                font: PgLook.font(17, 400)
                color: TdxRoles.pageInk
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width - 40
                visible: root.st.meta.length > 0
                text: root.st.meta
                font: PgLook.font(13, 400)
                color: TdxRoles.recMetaInk
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Row {
            id: headButtons
            visible: root.st.playable && root.st.mine
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            spacing: 10
            PgFlatStyle {
                id: moreButton
                objectName: "recMore"
                radius: 6
                fill: "transparent"
                implicitWidth: 36
                implicitHeight: 32
                Accessible.name: qsTr("More")
                ToolTip.text: qsTr("More")
                ToolTip.visible: hovered && !moreMenu.visible
                ToolTip.delay: 600
                contentItem: Item {
                    ShSymbol { anchors.centerIn: parent; name: "ellipsis"; size: 16; color: TdxRoles.pageInk }
                }
                onClicked: moreMenu.visible ? moreMenu.close() : moreMenu.open()
                ShMenu {
                    id: moreMenu
                    objectName: "recMoreMenu"
                    y: moreButton.height + 4
                    ShMenuItem { objectName: "recOpenInBrowser"; label: qsTr("Open in browser"); onTriggered: root.st.openInBrowser() }
                }
            }
            PgFlatStyle {
                objectName: "recShare"
                radius: 16
                fill: TdxRoles.recPlayFill
                implicitHeight: 32
                leftPadding: 14
                rightPadding: 16
                Accessible.name: qsTr("Share")
                ToolTip.text: qsTr("Share")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                contentItem: Row {
                    spacing: 6
                    ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "square.and.arrow.up"; size: 13; color: TdxRoles.videoInk }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Share"); font: PgLook.font(13, 600); color: TdxRoles.videoInk }
                }
                onClicked: root.st.share.open()
            }
        }
    }

    // The picture with its overlays and the control bar laid over its bottom edge.
    Rectangle {
        id: stage
        objectName: "recStage"
        anchors {
            left: parent.left; right: parent.right
            top: root.bare ? parent.top : head.bottom
            bottom: root.bare ? parent.bottom : tabs.top
            leftMargin: root.bare ? 0 : 16; rightMargin: root.bare ? 0 : 16; bottomMargin: root.bare ? 0 : 12
        }
        radius: root.bare ? 0 : 20
        color: TdxRoles.recStage
        clip: true

        PgRecVideoItem {
            objectName: "recVideo"
            anchors { fill: parent; margins: root.bare ? 0 : 6 }
            player: root.st
            visible: root.showsPicture
            // A single click plays or pauses once it is clear no second click follows; a double
            // click fills the screen.
            TapHandler {
                onTapped: (point, button) => {
                    if (tapCount === 1) {
                        oneClick.restart()
                    } else {
                        oneClick.stop()
                        root.st.setView(root.st.full ? 0 : 1)
                    }
                }
            }
            Timer { id: oneClick; interval: Application.styleHints.mouseDoubleClickInterval; onTriggered: root.st.togglePlay() }
        }
        Row {
            anchors.centerIn: parent
            visible: root.st.waitOn && root.st.note.length === 0
            spacing: 10
            BusyIndicator { anchors.verticalCenter: parent.verticalCenter; width: 22; height: 22; running: parent.visible }
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Loading\u2026"); font: PgLook.font(14, 400); color: TdxRoles.recStageInk }
        }
        T.AbstractButton {
            objectName: "recPlayOverlay"
            anchors.centerIn: parent
            visible: root.showsPicture && !root.st.playing && root.st.dur > 0
            width: 76
            height: 76
            hoverEnabled: true
            Accessible.name: qsTr("Play")
            ToolTip.text: qsTr("Play")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            background: Rectangle { radius: 38; color: TdxRoles.recPlayFill; border.width: 3; border.color: TdxRoles.recPlayRing }
            contentItem: Item {
                ShSymbol { anchors.centerIn: parent; anchors.horizontalCenterOffset: 2; name: "play.fill"; size: 30; color: TdxRoles.videoInk }
            }
            onClicked: root.st.togglePlay()
        }
        Column {
            anchors.centerIn: parent
            visible: root.st.note.length > 0
            spacing: 12
            Text {
                objectName: "recPlayerNote"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, 520, stage.width - 32)
                text: root.st.note
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: TdxRoles.recStageInk
                font: PgLook.font(14, 400)
            }
            PgFlatStyle {
                objectName: "recRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.st.canRetry
                radius: 8
                fill: TdxRoles.recRetryFill
                topPadding: 6; leftPadding: 16; bottomPadding: 7; rightPadding: 16
                Accessible.name: qsTr("Try again")
                contentItem: Text { text: qsTr("Try again"); font: PgLook.font(14, 400); color: TdxRoles.videoInk }
                onClicked: root.st.retry()
            }
        }

        Rectangle {
            id: bar
            objectName: "recBar"
            visible: root.showsPicture
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 54
            color: TdxRoles.recBarFill
            RowLayout {
                anchors { fill: parent; leftMargin: 12; rightMargin: 12; topMargin: 4; bottomMargin: 10 }
                spacing: 2
                T.AbstractButton {
                    objectName: "recPlay"
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    hoverEnabled: true
                    Accessible.name: qsTr("Play / Pause")
                    ToolTip.text: qsTr("Play / Pause")
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    background: Rectangle { radius: 20; color: TdxRoles.recBarButton }
                    contentItem: Item {
                        ShSymbol { anchors.centerIn: parent; name: root.st.playing ? "pause.fill" : "play.fill"; size: 16; color: TdxRoles.videoInk }
                    }
                    onClicked: root.st.togglePlay()
                }
                Slider {
                    id: seek
                    objectName: "recSeek"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 60
                    leftPadding: 8
                    rightPadding: 8
                    from: 0
                    to: root.st.dur > 1 ? root.st.dur : 1
                    value: root.st.pos
                    onMoved: root.st.seek(value)
                    Accessible.name: qsTr("Seek")
                    ToolTip.text: qsTr("Seek")
                    ToolTip.visible: hovered && !pressed
                    ToolTip.delay: 600
                    background: Rectangle {
                        x: seek.leftPadding
                        y: seek.topPadding + seek.availableHeight / 2 - height / 2
                        width: seek.availableWidth
                        height: 4
                        radius: 2
                        color: TdxRoles.recRetryFill
                        Rectangle { width: seek.visualPosition * parent.width; height: parent.height; radius: 2; color: TdxRoles.recSeekTint }
                    }
                    handle: Rectangle {
                        x: seek.leftPadding + seek.visualPosition * (seek.availableWidth - width)
                        y: seek.topPadding + seek.availableHeight / 2 - height / 2
                        width: 14
                        height: 14
                        radius: 7
                        color: TdxRoles.videoInk
                    }
                }
                Text {
                    objectName: "recClock"
                    rightPadding: 8
                    text: PgRecK.clock(Math.floor(root.st.pos)) + " / " + PgRecK.clock(Math.floor(root.st.dur))
                    font: PgLook.font(12, 400)
                    color: TdxRoles.videoInk
                    wrapMode: Text.NoWrap
                }
                Rectangle {
                    Layout.preferredHeight: 36
                    Layout.preferredWidth: group.implicitWidth + 8
                    radius: 18
                    color: TdxRoles.recBarButton
                    Row {
                        id: group
                        anchors.centerIn: parent
                        spacing: 2
                        BarButton {
                            id: volumeButton
                            objectName: "recVolume"
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: root.st.muted ? "speaker.slash.fill" : "speaker.wave.2.fill"
                            help: qsTr("Mute / Unmute")
                            onClicked: volumePanel.visible ? volumePanel.close() : volumePanel.open()
                            ShFitPopup {
                                id: volumePanel
                                anchorItem: volumeButton
                                side: ShPopupFit.Above
                                align: ShPopupFit.Centre
                                gap: 8
                                objectName: "recVolumePanel"
                                width: 60
                                padding: 8
                                background: Rectangle { radius: 10; color: TdxRoles.panelFill; border.color: TdxRoles.pageDivider }
                                contentItem: Column {
                                    spacing: 8
                                    Slider {
                                        objectName: "recVolumeSlider"
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        orientation: Qt.Vertical
                                        width: 44
                                        height: 120
                                        from: 0
                                        to: 100
                                        value: root.st.volume
                                        onMoved: root.st.setVolume(value)
                                        Accessible.name: qsTr("Volume")
                                        ToolTip.text: qsTr("Volume")
                                        ToolTip.visible: hovered && !pressed
                                        ToolTip.delay: 600
                                    }
                                    PgFlatStyle {
                                        objectName: "recMute"
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        radius: 6
                                        fill: "transparent"
                                        implicitWidth: 36
                                        implicitHeight: 32
                                        Accessible.name: qsTr("Mute / Unmute")
                                        ToolTip.text: qsTr("Mute / Unmute")
                                        ToolTip.visible: hovered
                                        ToolTip.delay: 600
                                        contentItem: Item {
                                            ShSymbol { anchors.centerIn: parent; name: "speaker.slash.fill"; size: 14; color: TdxRoles.pageInk }
                                        }
                                        onClicked: root.st.toggleMute()
                                    }
                                }
                            }
                        }
                        T.AbstractButton {
                            id: speedButton
                            objectName: "recSpeed"
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: Math.max(44, speedText.implicitWidth + 12)
                            implicitHeight: 32
                            hoverEnabled: true
                            Accessible.name: qsTr("Playback speed")
                            ToolTip.text: qsTr("Playback speed")
                            ToolTip.visible: hovered && !speedMenu.visible
                            ToolTip.delay: 600
                            contentItem: Text {
                                id: speedText
                                text: root.st.speedName
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font: PgLook.font(13, 400)
                                color: TdxRoles.videoInk
                            }
                            onClicked: speedMenu.visible ? speedMenu.close() : speedMenu.open()
                            ShMenu {
                                id: speedMenu
                                objectName: "recSpeedMenu"
                                y: -height - 8
                                Instantiator {
                                    model: root.st.speedNames
                                    delegate: ShMenuItem {
                                        required property string modelData
                                        objectName: "recSpeed:" + modelData
                                        label: modelData
                                        onTriggered: root.st.chooseSpeed(modelData)
                                    }
                                    onObjectAdded: (index, object) => speedMenu.insertItem(index, object)
                                    onObjectRemoved: (index, object) => speedMenu.removeItem(object)
                                }
                            }
                        }
                        BarButton {
                            objectName: "recMini"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !root.st.embedded
                            glyph: "pip"
                            help: qsTr("Small floating window")
                            onClicked: root.st.setView(root.st.mini ? 0 : 2)
                        }
                        BarButton {
                            objectName: "recFull"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !root.st.embedded
                            glyph: root.st.full ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right"
                            help: qsTr("Full screen")
                            onClicked: root.st.setView(root.st.full ? 0 : 1)
                        }
                    }
                }
            }
        }
    }

    Row {
        id: tabs
        visible: !root.bare
        anchors { left: parent.left; bottom: footer.top; leftMargin: 20; bottomMargin: 10 }
        spacing: 8
        Repeater {
            model: root.st.mine ? [qsTr("Recording files"), qsTr("Transcript"), qsTr("Statistics")]
                                : [qsTr("Recording files"), qsTr("Transcript")]
            PgFlatStyle {
                id: pill
                required property int index
                required property string modelData
                readonly property bool on: root.st.tab === index || (index === 2 && root.st.tab > 2)
                objectName: ["recFilesTab", "recTranscriptTab", "recStatsTab"][index]
                radius: 8
                fill: on ? TdxRoles.recPillOn : TdxRoles.quietButton
                topPadding: 6; leftPadding: 12; bottomPadding: 7; rightPadding: 12
                Accessible.name: modelData
                contentItem: Text { text: pill.modelData; font: PgLook.font(14, 400); color: pill.on ? TdxRoles.pageAccent : TdxRoles.pageInk }
                onClicked: index === 2 ? root.st.statsTab() : (root.st.tab = index)
            }
        }
    }

    Item {
        id: footer
        visible: !root.bare
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 20; rightMargin: 20; bottomMargin: 16 }
        height: visible ? (root.st.tab === 0 ? files.implicitHeight : 150) : 0

        Column {
            id: files
            objectName: "recFiles"
            visible: root.st.tab === 0
            width: parent.width
            spacing: 10
            Text { text: qsTr("Recording files"); font: PgLook.font(16, 600); color: TdxRoles.pageInk }
            Row {
                spacing: 16
                Rectangle {
                    width: 176; height: 99; radius: 6
                    color: TdxRoles.videoBack
                    ShSymbol { anchors.centerIn: parent; name: "play.fill"; size: 22; color: TdxRoles.videoInk }
                    Text { visible: root.st.clockText.length > 0; anchors { right: parent.right; bottom: parent.bottom; rightMargin: 8; bottomMargin: 6 } text: root.st.clockText; font: PgLook.font(12, 400); color: TdxRoles.videoInk }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Row {
                        spacing: 6
                        Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Recording 1 (Playing)"); font: PgLook.font(16, 600); color: TdxRoles.pageAccent }
                        PgRecIconButton {
                            objectName: "recRename"
                            visible: root.st.mine
                            symbol: "pencil"
                            tint: TdxRoles.pageInk
                            label: qsTr("Rename")
                            onClicked: { renameText.text = root.st.title; root.st.renameShown = true }
                        }
                    }
                    Row {
                        spacing: 8
                        PgRecButton {
                            objectName: "recFileDownload"
                            visible: root.st.dlAllowed
                            enabled: !root.st.downloading
                            label: root.st.downloading ? qsTr("%1%").arg(Math.round(root.st.dlProgress * 100)) : qsTr("Download")
                            ToolTip.text: qsTr("Saves to your Downloads folder")
                            ToolTip.visible: hovered
                            onClicked: root.st.download()
                        }
                        PgRecButton {
                            objectName: "recFileLink"
                            visible: root.st.mine && root.st.playable
                            label: qsTr("Copy link")
                            Accessible.name: qsTr("Copies the share link (turns sharing on)")
                            ToolTip.text: Accessible.name
                            ToolTip.visible: hovered
                            onClicked: root.st.share.copyLinkQuiet()
                        }
                    }
                }
            }
            // A disclosure: the file list opens under its line.
            PgFlatStyle {
                id: fileList
                objectName: "recFileList"
                property bool open: false
                radius: 4
                fill: "transparent"
                padding: 0
                Accessible.name: label.text
                contentItem: Row {
                    spacing: 6
                    ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: fileList.open ? "chevron.down" : "chevron.right"; size: 10; color: TdxRoles.pageInk }
                    Text { id: label; text: qsTr("The recording includes the files listed below:   1 file") + root.st.sizeText; font: PgLook.font(14, 400); color: TdxRoles.pageInk }
                }
                onClicked: open = !open
            }
            Text {
                visible: fileList.open
                topPadding: 6
                text: qsTr("Shared screen with speaker view (MP4)")
                font: PgLook.font(13, 400)
                color: TdxRoles.pageHintInk
            }
        }

        Text {
            objectName: "recStats"
            visible: root.st.tab >= 2
            width: parent.width
            wrapMode: Text.Wrap
            text: root.st.statsText
            font: PgLook.font(14, 400)
            color: TdxRoles.pageInk
        }

        ScrollView {
            id: transcript
            visible: root.st.tab === 1
            anchors.fill: parent
            Column {
                width: transcript.width - 14
                spacing: 12
                LayoutMirroring.enabled: root.st.transcriptRtl
                LayoutMirroring.childrenInherit: true
                Text {
                    visible: root.st.transcriptState !== 2
                    text: root.st.transcriptState <= 1 ? qsTr("Loading transcript\u2026")
                        : root.st.transcriptState === 4 ? qsTr("This recording has no transcript yet.")
                        : qsTr("Could not load the transcript.")
                    font: PgLook.font(13.5, 400)
                    color: TdxRoles.recMetaInk
                }
                Repeater {
                    model: root.st.paragraphs
                    TextEdit {
                        required property string modelData
                        width: transcript.width - 14
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        horizontalAlignment: TextEdit.AlignLeft
                        text: modelData
                        font: PgLook.font(14, 400)
                        color: TdxRoles.pageInk
                    }
                }
            }
        }
    }

    Popup {
        id: renamePanel
        objectName: "recRenamePanel"
        anchors.centerIn: Overlay.overlay
        width: 304
        padding: 12
        modal: true
        visible: root.st.renameShown
        onClosed: root.st.renameShown = false
        // The field has the keys at once, its title chosen, so typing gives the new name.
        onOpened: { renameText.forceActiveFocus(); renameText.selectAll() }
        background: Rectangle { radius: 10; color: TdxRoles.panelFill; border.color: TdxRoles.pageDivider }
        contentItem: Column {
            width: renamePanel.availableWidth
            spacing: 8
            TextField {
                id: renameText
                objectName: "recRenameText"
                width: parent.width
                placeholderText: qsTr("Recording name")
            }
            Text {
                width: parent.width
                visible: text.length > 0
                wrapMode: Text.WordWrap
                text: root.st.renameNote
                font: PgLook.font(12, 400)
                color: TdxRoles.pageInk
            }
            PgRecButton {
                anchors.right: parent.right
                label: qsTr("Save")
                onClicked: root.st.rename(renameText.text)
            }
        }
    }

    PgRecShareDialog {
        share: root.st.share
        title: root.st.title
        creatorName: root.st.creatorName
    }
}
