import QtQuick
import QtQuick.Layouts
import Tandro.ShellKit

// The red warning card: a triangle mark and a wrapping text on a faint red fill.
ShRoundFill {
    id: root

    required property string text
    required property color ink

    readonly property shWarnCardSizes m: ShControlLook.warnCard

    radius: m.radius
    color: ShControlLook.warnFill()
    edge: ShControlLook.warnEdge()
    edgeWidth: m.border
    implicitWidth: row.implicitWidth + m.padLeading + m.padTrailing
    implicitHeight: row.implicitHeight + m.padTop + m.padBottom

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: root.m.padLeading
        anchors.rightMargin: root.m.padTrailing
        anchors.topMargin: root.m.padTop
        anchors.bottomMargin: root.m.padBottom
        spacing: root.m.spacing

        ShIcon {
            code: 0xE7BA
            size: root.m.iconSize
            color: ShControlLook.warnIcon()
        }

        Text {
            Layout.fillWidth: true
            text: root.text
            wrapMode: Text.Wrap
            font: TdxTheme.font(root.m.textSize)
            color: root.ink
        }
    }
}
