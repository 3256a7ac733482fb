import QtQuick
import Tandro.ShellKit

// An inline message with its severity's mark and fill; the message wraps, so the bar grows
// past its minimum height for long texts. A closable bar ends in a close button.
ShRoundFill {
    id: root

    required property string message
    required property int severity
    required property bool closable

    signal close

    readonly property shInfoBarSizes m: ShControlLook.infoBar
    readonly property var closeVeil: ShVeil.headerVeil(false)

    radius: m.radius
    color: ShControlLook.severityFill(severity)
    edge: ShControlLook.infoBorder()
    edgeWidth: m.border
    implicitWidth: row.implicitWidth + row.anchors.leftMargin + row.anchors.rightMargin
    implicitHeight: Math.max(m.minHeight, row.implicitHeight)

    // Laid out by hand: the sign-in window shows this bar, and its first frame loads no layouts module.
    Item {
        id: row
        anchors.fill: parent
        anchors.leftMargin: root.m.padLeading
        anchors.rightMargin: ShControlLook.infoTrailingPad(root.closable)
        readonly property real spacing: root.m.spacing
        readonly property real closeRoom: closeButton.visible ? spacing + closeButton.width : 0
        implicitWidth: mark.width + spacing + label.implicitWidth + closeRoom
        implicitHeight: Math.max(mark.height, label.implicitHeight, closeButton.visible ? closeButton.height : 0)

        ShSymbol {
            id: mark
            anchors.verticalCenter: parent.verticalCenter
            name: ShControlLook.severitySymbol(root.severity)
            size: root.m.iconSize
            color: ShControlLook.severityMark(root.severity)
            Accessible.ignored: true
        }

        Text {
            id: label
            x: mark.width + row.spacing
            width: Math.max(0, row.width - x - row.closeRoom)
            anchors.verticalCenter: parent.verticalCenter
            text: root.message
            wrapMode: Text.Wrap
            font: TdxTheme.font(root.m.textSize)
            color: ShControlLook.infoText()
        }

        ShVeilButton {
            id: closeButton
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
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
