import QtQuick
import QtQuick.Layouts
import Tandro.ShellKit

// An inline message with its severity's mark and fill; the message wraps, so the bar grows
// past its minimum height for long texts. A closable bar ends in a close button.
ShRoundFill {
    id: root

    required property string message
    required property int severity
    required property bool closable

    signal close

    readonly property var m: ShControlLook.infoBar
    readonly property var closeVeil: ShVeil.headerVeil(false)

    radius: m.radius
    color: ShControlLook.severityFill(severity)
    edge: ShControlLook.infoBorder()
    edgeWidth: m.border
    implicitWidth: row.implicitWidth + row.anchors.leftMargin + row.anchors.rightMargin
    implicitHeight: Math.max(m.minHeight, row.implicitHeight)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: root.m.padLeading
        anchors.rightMargin: ShControlLook.infoTrailingPad(root.closable)
        spacing: root.m.spacing

        ShSymbol {
            name: ShControlLook.severitySymbol(root.severity)
            size: root.m.iconSize
            color: ShControlLook.severityMark(root.severity)
            Accessible.ignored: true
        }

        Text {
            Layout.fillWidth: true
            text: root.message
            wrapMode: Text.Wrap
            font: TdxTheme.font(root.m.textSize)
            color: ShControlLook.infoText()
        }

        ShVeilButton {
            visible: root.closable
            radius: root.m.closeRadius
            veil: root.closeVeil.veil
            pressedVeil: null
            hover: root.closeVeil.hover
            press: root.closeVeil.press
            disabledOpacity: root.closeVeil.disabledOpacity
            Accessible.name: qsTr("Close")
            Accessible.role: Accessible.Button
            onClicked: root.close()

            contentItem: Item {
                implicitWidth: root.m.closeSize
                implicitHeight: root.m.closeSize
                ShSymbol {
                    anchors.centerIn: parent
                    name: "xmark"
                    size: root.m.closeGlyphSize
                    color: ShControlLook.infoText()
                }
            }
        }
    }
}
