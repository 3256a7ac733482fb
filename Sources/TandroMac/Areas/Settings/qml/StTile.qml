import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A picture tile of a choice row: the selection ring around its face, its label under it.
Column {
    id: tile

    required property string label
    required property bool selected
    property string kind: ""
    property real faceWidth: 40
    property real faceHeight: 40
    property real ring: 10
    property int labelSize: 11
    property bool showLabel: true
    default property alias face: holder.data
    signal picked(bool byKey)

    spacing: 4

    T.RadioButton {
        id: button
        // One of a row of choices: read as a radio button and its state. It follows `selected`;
        // a click that checks it hands the choice on and follows again.
        autoExclusive: false
        checked: tile.selected
        onToggled: checked = Qt.binding(() => tile.selected)
        objectName: "tile:" + tile.label
        anchors.horizontalCenter: parent.horizontalCenter
        width: tile.faceWidth + 8
        height: tile.faceHeight + 8
        activeFocusOnTab: true
        onClicked: tile.picked(false)
        Keys.onSpacePressed: tile.picked(true)
        Keys.onReturnPressed: tile.picked(true)
        Accessible.name: tile.kind + tile.label
        ToolTip.visible: hovered && !tile.showLabel
        ToolTip.text: tile.label

        Item {
            id: holder
            x: 4
            y: 4
            width: tile.faceWidth
            height: tile.faceHeight
            clip: true
        }
        Rectangle {
            anchors.fill: parent
            radius: tile.ring
            color: "transparent"
            border.width: 2
            border.color: tile.selected ? TdxRoles.pageAccent : "transparent"
        }
        StFocusRing { on: button.activeFocus; ring: tile.ring }
    }
    StText {
        visible: tile.showLabel
        anchors.horizontalCenter: parent.horizontalCenter
        text: tile.label
        size: tile.labelSize
        color: TdxRoles.pageHintInk
    }
}
