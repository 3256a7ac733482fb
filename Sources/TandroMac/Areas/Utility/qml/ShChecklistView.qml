pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Utility

// The test checklist: the areas' statements to tick or mark, notes, and the report to copy.
Rectangle {
    id: view
    objectName: "checklistView"

    property bool dark: false
    readonly property var model: ShChecklistModel
    readonly property color ink: TdxRoles.pageInk
    readonly property color muted: TdxRoles.pageSecondInk

    implicitWidth: 640
    implicitHeight: 720
    color: TdxRoles.panelFill

    component Rule: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: TdxRoles.pageLine
    }

    Column {
        id: header
        width: parent.width
        topPadding: 20
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 10
        spacing: 6
        Text {
            text: qsTr("Test checklist")
            font: TdxTheme.font(20, Font.DemiBold)
            color: view.ink
            Accessible.role: Accessible.Heading
        }
        Text {
            width: header.width - 48
            wrapMode: Text.Wrap
            text: qsTr("Try each line. Tick it when it works, or press Problem when it does not. Then press Copy report and paste it into a message - it carries your ticks, the system and Tandro versions and the last 200 log lines.")
            font: TdxTheme.font(13)
            color: view.muted
        }
        TextEdit {
            readOnly: true
            selectByMouse: true
            text: view.model.versionLine
            font: TdxTheme.font(12)
            color: view.muted
        }
    }
    Rule {
        id: topRule
        anchors.top: header.bottom
    }
    Flickable {
        id: list
        anchors.top: topRule.bottom
        anchors.bottom: bottomRule.top
        width: parent.width
        clip: true
        contentHeight: body.implicitHeight
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }
        Column {
            id: body
            x: 24
            width: list.width - 48
            Repeater {
                model: view.model.areas
                Column {
                    id: area
                    required property string areaId
                    required property string title
                    required property QtObject items
                    required property int done
                    required property int index
                    width: body.width
                    Item {
                        width: 1
                        height: 14
                    }
                    Item {
                        width: area.width
                        height: areaTitle.implicitHeight + 4
                        Text {
                            id: areaTitle
                            text: (area.index + 1) + ". " + area.title
                            font: TdxTheme.font(15, Font.DemiBold)
                            color: view.ink
                            Accessible.role: Accessible.Heading
                        }
                        Text {
                            objectName: "progress:" + area.areaId
                            anchors.right: parent.right
                            anchors.baseline: areaTitle.baseline
                            text: area.done + " / " + area.items.count
                            font: TdxTheme.font(12)
                            color: view.muted
                            Accessible.name: area.done + qsTr(" of ") + area.items.count + qsTr(" tried")
                        }
                    }
                    Repeater {
                        model: area.items
                        // itemId, text and value come from the row.
                        ShCheckRow {
                            id: check
                            width: area.width
                            onMark: value => view.model.toggle(check.itemId, value)
                        }
                    }
                    Item {
                        width: 1
                        height: 8
                    }
                    Rule {}
                }
            }
            Text {
                topPadding: 14
                bottomPadding: 6
                text: qsTr("Notes (anything else you saw)")
                font: TdxTheme.font(15, Font.DemiBold)
                color: view.ink
                Accessible.role: Accessible.Heading
            }
            Rectangle {
                width: body.width
                height: 110
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: TdxRoles.radioOffEdge
                TextArea {
                    objectName: "checklistNotes"
                    anchors.fill: parent
                    anchors.margins: 6
                    background: null
                    wrapMode: TextEdit.Wrap
                    font: TdxTheme.font(13.5)
                    color: view.ink
                    text: view.model.notes
                    onTextChanged: if (text !== view.model.notes) view.model.notes = text
                    Accessible.name: qsTr("Notes")
                }
            }
            Item {
                width: 1
                height: 16
            }
        }
    }
    Rule {
        id: bottomRule
        anchors.bottom: footer.top
    }
    Row {
        id: footer
        anchors.bottom: parent.bottom
        x: 24
        width: parent.width - 48
        topPadding: 12
        bottomPadding: 16
        spacing: 10
        ShUtilButton {
            id: clear
            objectName: "checklistClear"
            label: qsTr("Clear")
            padV: 6
            dark: view.dark
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Clear every tick and the notes")
            onClicked: resetAlert.ask(qsTr("Clear the checklist?"), qsTr("Every tick and the notes are removed."),
                                      [qsTr("Clear"), qsTr("Cancel")], i => { if (i === 0) view.model.reset() })
        }
        ShUtilButton {
            id: logs
            label: qsTr("Open log folder")
            padV: 6
            dark: view.dark
            onClicked: ShUtilityActions.openLogFolder()
        }
        Text {
            objectName: "checklistStatus"
            width: footer.width - clear.width - logs.width - copy.width - 30
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
            text: view.model.copied ? qsTr("Copied. Paste it into your message (Ctrl+V).") : view.model.summary
            font: TdxTheme.font(12.5)
            color: view.model.copied ? TdxRoles.doneInk : view.muted
        }
        ShUtilButton {
            id: copy
            objectName: "checklistCopy"
            label: qsTr("Copy report")
            primary: true
            padH: 22
            padV: 8
            dark: view.dark
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Copies your ticks, the versions and the last 200 log lines")
            onClicked: view.model.copyReport()
        }
    }
    ShAlert {
        id: resetAlert
    }
    Keys.onReturnPressed: view.model.copyReport()
}
