import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Core
import Tandro.Services
import Tandro.Settings

// Keyboard shortcuts: every entry with its chord and, where it may be, its global switch. A
// click on a chord listens for a new one; Delete removes it, Escape cancels.
Item {
    id: page

    StKeysModel { id: keys; settings: SettingsStore; shortcuts: StShortcutCenter }

    Column {
        id: head
        x: StC.contentLeft
        y: 16
        width: parent.width - StC.contentLeft - StC.contentRight
        spacing: 8

        StText { text: "Keyboard shortcuts"; size: 20; font.weight: Font.DemiBold }
        Row {
            width: parent.width
            spacing: 12
            StText {
                width: parent.width - restore.width - 12
                size: 13
                color: TdxRoles.pageHintInk
                wrap: true
                text: "Keyboard shortcuts can be used to manage commands for Tandro. Check the global shortcut box to manage these commands even when Tandro is not in focus."
            }
            StLinkButton {
                id: restore
                objectName: "restoreShortcuts"
                text: "Restore"
                ToolTip.visible: hovered
                ToolTip.text: "Restore all shortcuts to the defaults"
                onClicked: keys.restore()
            }
        }
        Item {
            width: parent.width
            height: 18
            StText { text: "Action"; size: 12; color: TdxRoles.pageHintInk }
            StText { x: parent.width - 116 - 150; width: 150; horizontalAlignment: Text.AlignHCenter; text: "Shortcut"; size: 12; color: TdxRoles.pageHintInk }
            StText { x: parent.width - 116; width: 116; horizontalAlignment: Text.AlignHCenter; text: "Global shortcut"; size: 12; color: TdxRoles.pageHintInk }
        }
        StHelp {
            objectName: "globalUnavailable"
            visible: keys.globalUnavailable !== ""
            text: keys.globalUnavailable
        }
    }

    ListView {
        id: list
        objectName: "shortcutList"
        x: StC.contentLeft
        anchors.top: head.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: head.width
        clip: true
        model: keys
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        section.property: "section"
        section.delegate: T.AbstractButton {
            id: header
            required property string section
            readonly property bool open: keys.closedSections.indexOf(section) < 0
            objectName: "section:" + section
            width: list.width
            height: 44
            activeFocusOnTab: true
            onClicked: keys.toggleSection(section)
            Keys.onSpacePressed: keys.toggleSection(section)
            Keys.onReturnPressed: keys.toggleSection(section)
            Accessible.role: Accessible.Button
            Accessible.name: section + " shortcuts"
            Accessible.description: open ? "Expanded" : "Collapsed"
            contentItem: Row {
                leftPadding: 4
                spacing: 5
                StText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    text: header.open ? "\u25BE" : "\u25B8"
                    size: 13
                }
                StText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: header.section
                    size: 14
                    font.weight: Font.DemiBold
                }
            }
            StFocusRing { on: header.activeFocus }
        }

        delegate: Item {
            id: row
            required property int index
            required property string label
            required property string chord
            required property bool editable
            required property bool canGlobal
            required property bool isGlobal
            required property bool locked
            required property string note
            required property bool capturing
            required property bool sectionOpen

            width: list.width
            visible: sectionOpen
            height: sectionOpen ? line.height + (noteText.visible ? noteText.height + 2 : 0) + 8 : 0

            Item {
                id: line
                width: parent.width
                // A long label wraps and the row grows with it.
                height: Math.max(32, labelText.implicitHeight + 8)
                StText {
                    id: labelText
                    width: parent.width - cell.width - 116 - 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.label
                    size: 13
                    wrap: true
                }
                T.AbstractButton {
                    id: cell
                    objectName: "chord:" + row.index
                    x: parent.width - 116 - width
                    anchors.verticalCenter: parent.verticalCenter
                    width: 150
                    height: 26
                    enabled: row.editable
                    activeFocusOnTab: row.editable
                    onClicked: { keys.begin(row.index); forceActiveFocus() }
                    Keys.onPressed: event => {
                        if (row.capturing)
                            event.accepted = keys.capture(event.key, event.modifiers)
                        else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return)
                            keys.begin(row.index)
                    }
                    ToolTip.visible: hovered && row.editable
                    ToolTip.text: "Click, then press a new shortcut"
                    Accessible.name: row.label + " shortcut"
                    // One description carries both the chord and how to change it.
                    Accessible.description: row.chord + ". Press to choose a new shortcut. Delete removes it, Escape cancels."
                    background: Rectangle {
                        radius: 6
                        color: row.capturing ? TdxRoles.panelFill : TdxRoles.stHoverFill
                        border.width: row.capturing ? 2 : 1
                        border.color: row.capturing ? TdxRoles.pageAccent : TdxRoles.panelEdge
                    }
                    contentItem: StText {
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        size: 13
                        color: row.capturing || row.chord === "Not set" ? TdxRoles.stUnsetInk : TdxRoles.pageInk
                        text: row.capturing ? "Press a shortcut" : row.chord
                    }
                }
                StSwitch {
                    objectName: "global:" + row.index
                    x: parent.width - 116 / 2 - width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.canGlobal
                    enabled: !row.locked && row.chord !== "Not set" && keys.globalUnavailable === ""
                    opacity: enabled ? 1 : 0.45
                    isOn: row.isGlobal
                    Accessible.name: "Global shortcut for " + row.label
                    onFlip: on => keys.setGlobal(row.index, on)
                }
            }
            StText {
                id: noteText
                objectName: "note:" + row.index
                anchors.top: line.bottom
                anchors.topMargin: 2
                width: parent.width - 116
                visible: row.note !== ""
                text: row.note
                size: 12
                color: TdxRoles.stKeyClashInk
                wrap: true
            }
        }
    }
}
