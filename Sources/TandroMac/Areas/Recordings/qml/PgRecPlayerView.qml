import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// The player: the title and meta line, the stage with the picture or a note, the control bar
// (play, position, seek, speed, mute, volume, share) and the transcript.
Item {
    id: root
    objectName: "recPlayerView"

    required property PgRecPlayerState st

    focus: true
    Keys.onPressed: (event) => { event.accepted = root.st.key(event.key, event.modifiers) }

    Rectangle {
        anchors.fill: parent
        color: TdxRoles.panelFill
    }

    Row {
        id: actions
        anchors { right: parent.right; top: parent.top; margins: 10 }
        spacing: 6
        PgRecButton {
            objectName: "recDownload"
            label: root.st.downloading ? qsTr("%1%").arg(Math.round(root.st.dlProgress * 100)) : qsTr("Download")
            enabled: root.st.dlAllowed && !root.st.downloading
            ToolTip.text: root.st.dlAllowed ? "" : qsTr("Downloads of this recording are not allowed")
            ToolTip.visible: !root.st.dlAllowed && hovered
            onClicked: root.st.download()
        }
        PgRecButton {
            objectName: "recShare"
            label: qsTr("Share")
            enabled: root.st.mine
            ToolTip.text: qsTr("Only the recording's owner can share it")
            ToolTip.visible: !enabled && hovered
            onClicked: root.st.share.open()
        }
    }

    // In full screen and in the small floating window the stage fills the window.
    readonly property bool bare: root.st.full || root.st.mini

    Column {
        id: headCol
        visible: !root.bare
        height: visible ? implicitHeight : 0
        anchors { left: parent.left; right: actions.left; top: parent.top; margins: root.bare ? 0 : 12 }
        spacing: 2
        Text { objectName: "recPlayerTitle"; text: root.st.title; font: PgLook.font(15, 600); color: TdxRoles.pageInk; elide: Text.ElideRight; width: parent.width }
        Text { text: root.st.meta; font: PgLook.font(12, 400); color: TdxRoles.pageSecondInk; elide: Text.ElideRight; width: parent.width }
    }

    Rectangle {
        id: stage
        anchors { left: parent.left; right: parent.right; top: root.bare ? parent.top : headCol.bottom; bottom: root.bare ? parent.bottom : bar.top; topMargin: root.bare ? 0 : 8 }
        color: "black"
        TapHandler {
            onDoubleTapped: root.st.setView(root.st.full ? 0 : 1)
        }
        PgRecVideoItem {
            objectName: "recVideo"
            anchors.fill: parent
            player: root.st
            visible: root.st.note.length === 0
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: root.st.waitOn
            running: visible
        }
        Column {
            anchors.centerIn: parent
            visible: root.st.note.length > 0
            spacing: 10
            Text { objectName: "recPlayerNote"; text: root.st.note; color: "white"; font: PgLook.font(14, 500) }
            PgRecButton {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.st.canRetry
                label: qsTr("Try again")
                onClicked: root.st.retry()
            }
        }
    }

    RowLayout {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: tabs.top; margins: 8 }
        visible: !root.bare
        height: 36
        spacing: 6
        PgRecButton {
            objectName: "recPlay"
            label: root.st.playing ? qsTr("Pause") : qsTr("Play")
            enabled: root.st.playable
            onClicked: root.st.togglePlay()
        }
        Text {
            text: PgRecK.clock(root.st.pos) + " / " + PgRecK.clock(root.st.dur)
            font: PgLook.font(12, 400)
            color: TdxRoles.pageInk
        }
        Slider {
            objectName: "recSeek"
            Layout.fillWidth: true
            Layout.minimumWidth: 60
            from: 0
            to: Math.max(root.st.dur, 0.1)
            value: root.st.pos
            enabled: root.st.playable && root.st.dur > 0
            onMoved: root.st.seek(value)
            Accessible.name: qsTr("Position")
        }
        PgCombo {
            objectName: "recSpeed"
            Layout.preferredWidth: 76
            model: root.st.speedNames
            currentIndex: root.st.speedNames.indexOf(root.st.speedName)
            onActivated: (index) => root.st.chooseSpeed(root.st.speedNames[index])
            Accessible.name: qsTr("Speed")
        }
        PgRecButton {
            label: root.st.muted ? qsTr("Unmute") : qsTr("Mute")
            onClicked: root.st.toggleMute()
        }
        Slider {
            Layout.preferredWidth: 60
            from: 0
            to: 100
            value: root.st.volume
            onMoved: root.st.setVolume(value)
            Accessible.name: qsTr("Volume")
        }
        PgRecButton {
            objectName: "recMini"
            visible: !root.st.embedded
            label: qsTr("Float")
            ToolTip.text: qsTr("Small floating window")
            ToolTip.visible: hovered
            onClicked: root.st.setView(root.st.mini ? 0 : 2)
        }
        PgRecButton {
            objectName: "recFull"
            visible: !root.st.embedded
            label: qsTr("Full screen")
            onClicked: root.st.setView(root.st.full ? 0 : 1)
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
                            label: qsTr("Download")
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
    }
}
