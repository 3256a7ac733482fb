import QtQuick
import QtQuick.Controls
import Tandro.ShellKit

// A header control of the caption box: a label, its value and a caret on a capsule.
AbstractButton {
    id: chip
    required property string label
    required property string value
    required property string tip
    required property color fg
    focusPolicy: Qt.NoFocus
    implicitHeight: 26
    implicitWidth: Math.max(26, face.implicitWidth + 19)
    ToolTip.visible: hovered
    ToolTip.text: tip
    Accessible.name: tip
    function tint(a) { return TdxTheme.alpha(fg, a / 255); }
    background: Rectangle {
        radius: height / 2
        color: chip.tint(18)
        border.width: 1
        border.color: chip.tint(48)
    }
    contentItem: Item {
        Row {
            id: face
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            Text { text: chip.label; font.pixelSize: 12; color: chip.tint(166) }
            Text {
                objectName: "chipValue"
                text: chip.value
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: chip.fg
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 116)
            }
            Text { text: "\u25BE"; font.pixelSize: 8; color: chip.tint(166); anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
