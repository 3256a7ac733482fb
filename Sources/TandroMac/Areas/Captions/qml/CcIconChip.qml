import QtQuick
import QtQuick.Controls
import Tandro.ShellKit

// A round header control of the caption box showing one symbol.
AbstractButton {
    id: chip
    required property string glyph
    required property int glyphSize
    required property string tip
    required property color fg
    focusPolicy: Qt.NoFocus
    implicitWidth: 26
    implicitHeight: 26
    ToolTip.visible: hovered
    ToolTip.text: tip
    Accessible.name: tip
    background: Item {}
    contentItem: Text {
        text: chip.glyph
        font.pixelSize: chip.glyphSize
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: TdxTheme.alpha(chip.fg, 200 / 255)
    }
}
