import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A plain-colour effect tile: a square of its colour inside a ring that shows it is chosen. Its
// name is help text and the spoken label; only the None tile writes a word on the square.
T.AbstractButton {
    id: tile

    property color fill: TdxRoles.stPreviewBack
    property bool showNone: false
    property bool chosen: false

    implicitWidth: 66
    implicitHeight: 60
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.45
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: chosen ? "Selected" : "Not selected"
    Accessible.checked: chosen
    ToolTip.visible: hovered
    ToolTip.text: text

    contentItem: Item {
        Item {
            id: label
            anchors.centerIn: parent
            width: 56
            height: 56
            Rectangle {
                objectName: "fxSquare"
                anchors.centerIn: parent
                width: 48
                height: 48
                radius: 10
                color: tile.fill
                Text {
                    anchors.centerIn: parent
                    visible: tile.showNone
                    text: "None"
                    font.pixelSize: 14
                    color: "white"
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "transparent"
                border.width: 2
                border.color: tile.chosen ? TdxRoles.pageAccent : "transparent"
            }
            StFocusRing { on: tile.activeFocus; ring: 14 }
        }
    }
}
