import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Tandro.ShellKit
import Tandro.Pages

// The "Convert Meeting Recording" window: progress of the current recording, or the message
// the conversion ended with, and the buttons at the bottom right.
Rectangle {
    id: root

    required property var model

    readonly property color ink: TdxRoles.pageInk
    readonly property color sub: TdxRoles.pageHintInk
    readonly property color accent: TdxTheme.violet
    readonly property color border: TdxRoles.pageDivider

    width: 460
    height: 200
    color: TdxRoles.windowFill
    focus: true
    Keys.onReturnPressed: {
        if (root.model.state === 2)
            root.model.startNext()
        else if (root.model.state === 1)
            root.Window.window.close()
    }
    Keys.onEscapePressed: root.model.converting ? root.model.stop() : root.Window.window.close()

    component RcButton: Rectangle {
        id: button
        required property string title
        objectName: "convertButton:" + title
        property bool primary: false
        property bool enabled: true
        signal clicked
        implicitWidth: Math.max(88, label.implicitWidth + 32)
        implicitHeight: 32
        radius: 8
        color: primary ? root.accent : "transparent"
        border.width: primary ? 0 : 1
        border.color: root.border
        opacity: enabled ? 1.0 : 0.5
        Accessible.role: Accessible.Button
        Accessible.name: title
        Text {
            id: label
            anchors.centerIn: parent
            text: button.title
            font.pointSize: 13.5
            color: button.primary ? "white" : root.ink
        }
        MouseArea {
            anchors.fill: parent
            enabled: button.enabled
            onClicked: button.clicked()
        }
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 20
        spacing: 10

        Text {
            width: parent.width
            text: root.model.head
            font.pointSize: 15
            font.weight: Font.DemiBold
            color: root.ink
            wrapMode: Text.Wrap
        }
        TextEdit {
            visible: root.model.state !== 0
            width: parent.width
            text: root.model.message
            readOnly: true
            selectByMouse: true
            font.pointSize: 13.5
            color: root.ink
            wrapMode: Text.Wrap
        }
        Text {
            visible: root.model.state === 0
            width: parent.width
            text: root.model.file
            font.pointSize: 12.5
            color: root.sub
            elide: Text.ElideRight
            ToolTip.text: root.model.fileTip
            ToolTip.visible: fileHover.hovered
            HoverHandler { id: fileHover }
        }
        Row {
            visible: root.model.state === 0
            spacing: 10
            ProgressBar {
                width: 460 - 48 - 54
                anchors.verticalCenter: parent.verticalCenter
                indeterminate: root.model.busy
                from: 0
                to: 100
                value: root.model.percent
                Accessible.name: "Conversion progress"
            }
            Text {
                width: 44
                horizontalAlignment: Text.AlignRight
                text: root.model.percent + "%"
                font.pointSize: 13
                font.weight: Font.Medium
                color: root.ink
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 24
        anchors.bottomMargin: 20
        spacing: 8
        RcButton {
            visible: root.model.state === 0
            title: "Stop converting"
            enabled: root.model.stopEnabled
            onClicked: root.model.stop()
        }
        RcButton {
            visible: root.model.state === 2
            title: "Choose folder…"
            onClicked: chooser.open()
        }
        RcButton {
            visible: root.model.state === 2
            title: "Keep it here"
            primary: true
            onClicked: root.model.startNext()
        }
        RcButton {
            visible: root.model.state === 1 && root.model.showOpen
            title: "Open folder"
            onClicked: root.model.openFolder()
        }
        RcButton {
            visible: root.model.state === 1
            title: "OK"
            primary: true
            onClicked: root.Window.window.close()
        }
    }

    FolderDialog {
        id: chooser
        title: "Choose where to keep this recording"
        currentFolder: root.model.askRoot()
        onAccepted: root.model.choose(selectedFolder)
    }
}
