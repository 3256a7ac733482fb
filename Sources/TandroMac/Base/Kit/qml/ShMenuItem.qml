import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Tandro.ShellKit

// One menu entry: its words as written, the shortcut at the trailing edge, dimmed while it
// cannot act; `tip` says why, and the menu shows it while the entry is pointed at.
T.MenuItem {
    id: control

    // The entry's own words; the action's text when it has an action.
    property string label: action ? action.text : ""
    // The shortcut to show; the action's shortcut when it has an action.
    property string keys: action ? ShMenuLook.keys(action.shortcut) : ""
    property string tip: ""
    // An entry that takes a tick: drawn before its words and read as checked while `ticked`.
    property bool ticks: false
    property bool ticked: false

    text: ShMenuLook.label(label)
    checkable: ticks
    checked: ticked
    // The owner says whether the entry is on; a click only asks it to turn over.
    onToggled: checked = Qt.binding(() => control.ticked)
    leftPadding: ShMenuLook.padH
    rightPadding: ShMenuLook.padH
    implicitWidth: leftPadding + rightPadding + name.implicitWidth
                   + (keys.length > 0 ? ShMenuLook.keysGap + keysText.implicitWidth : 0)
    implicitHeight: ShMenuLook.rowHeight
    Accessible.description: tip

    contentItem: Item {
        IconLabel {
            id: name
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            display: T.AbstractButton.TextOnly
            alignment: Qt.AlignLeft
            text: (control.ticks && control.ticked ? "\u2713 " : "") + control.text
            font: control.font
            color: control.enabled ? ShMenuLook.ink : ShMenuLook.mutedInk
        }
        Text {
            id: keysText
            objectName: "menuKeys"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: control.keys.length > 0
            text: control.keys
            font: control.font
            color: ShMenuLook.mutedInk
        }
    }

    background: Rectangle {
        x: 2
        width: control.width - 4
        height: control.height
        radius: 4
        color: control.enabled && (control.highlighted || control.down) ? ShMenuLook.highlight : "transparent"
    }
}
