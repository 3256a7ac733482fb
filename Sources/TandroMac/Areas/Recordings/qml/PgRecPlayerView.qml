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
        color: TdxTheme.mode(0xFFFFFE)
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
            objectName: "recRename"
            label: qsTr("Rename")
            enabled: root.st.mine
            ToolTip.text: qsTr("Only the recording's owner can rename it")
            ToolTip.visible: !enabled && hovered
            onClicked: root.st.renameShown = true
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

    Column {
        id: headCol
        anchors { left: parent.left; right: actions.left; top: parent.top; margins: 12 }
        spacing: 2
        Text { objectName: "recPlayerTitle"; text: root.st.title; font: PgLook.font(15, 600); color: TdxTheme.mode(0x16141F); elide: Text.ElideRight; width: parent.width }
        Text { text: root.st.meta; font: PgLook.font(12, 400); color: TdxTheme.mode(0x6E7681); elide: Text.ElideRight; width: parent.width }
    }

    Rectangle {
        id: stage
        anchors { left: parent.left; right: parent.right; top: headCol.bottom; bottom: bar.top; topMargin: 8 }
        color: "black"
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
        anchors { left: parent.left; right: parent.right; bottom: root.st.mine ? tabs.top : transcript.top; margins: 8 }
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
            color: TdxTheme.mode(0x16141F)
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
    }

    Row {
        id: tabs
        anchors { left: parent.left; bottom: transcript.top; leftMargin: 8 }
        spacing: 6
        visible: root.st.mine
        PgRecButton {
            label: qsTr("Transcript")
            checked: root.st.tab !== 2
            onClicked: root.st.tab = 1
        }
        PgRecButton {
            objectName: "recStatsTab"
            label: qsTr("Statistics")
            checked: root.st.tab === 2
            onClicked: root.st.statsTab()
        }
    }

    Text {
        objectName: "recStats"
        anchors { left: parent.left; right: parent.right; top: transcript.top; margins: 8 }
        visible: root.st.tab === 2
        text: root.st.statsText
        font: PgLook.font(13, 400)
        color: TdxTheme.mode(0x16141F)
    }

    ScrollView {
        id: transcript
        visible: root.st.tab !== 2
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
        height: root.st.transcriptState === 2 ? Math.min(120, root.height / 4) : 40
        Column {
            width: transcript.width
            spacing: 6
            Text {
                visible: root.st.transcriptState !== 2
                text: root.st.transcriptState === 1 ? qsTr("Loading transcript\u2026") : qsTr("No transcript for this recording.")
                font: PgLook.font(12, 400)
                color: TdxTheme.mode(0x6E7681)
            }
            Repeater {
                model: root.st.paragraphs
                TextEdit {
                    required property string modelData
                    width: transcript.width
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    text: modelData
                    font: PgLook.font(13, 400)
                    color: TdxTheme.mode(0x16141F)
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
        background: Rectangle { radius: 10; color: TdxTheme.mode(0xFFFFFE); border.color: TdxTheme.mode(0xE6E8EB) }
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
                color: TdxTheme.mode(0x16141F)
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
