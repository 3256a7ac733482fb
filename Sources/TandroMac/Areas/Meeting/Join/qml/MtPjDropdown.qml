import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Meeting.Join

// A device dropdown of the pre-join card: icon, label and chevron on a rounded plate; the
// whole plate takes clicks.
T.AbstractButton {
    id: root

    required property string glyph
    required property string label
    required property string tip
    property bool symbolIcon: false
    property color ink: MtJoinLook.dropInk
    property color labelInk: MtJoinLook.dropLabel
    property color chevronInk: MtJoinLook.dropChevron
    property color plate: MtJoinLook.card
    property color edge: MtJoinLook.fieldEdge

    implicitHeight: 44
    padding: 0
    hoverEnabled: true
    Accessible.name: tip
    ToolTip.text: tip
    ToolTip.visible: hovered && Window.window !== null
    ToolTip.delay: 600
    containmentMask: back

    ShFocusRing {
        anchors.fill: parent
        z: 2
        visible: root.visualFocus
        corner: back.radius
    }

    background: ShRoundFill {
        id: back
        radius: 14
        color: root.plate
        edge: root.edge
        edgeWidth: 1.5
    }
    contentItem: Item {
        Row {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 8.5

            ShPathStroke {
                visible: !root.symbolIcon
                anchors.verticalCenter: parent.verticalCenter
                data: root.glyph
                color: root.ink
                lineWidth: 1.8
                lineScales: true
                width: 14
                height: 14
                Accessible.ignored: true
            }
            ShSymbol {
                visible: root.symbolIcon
                anchors.verticalCenter: parent.verticalCenter
                name: root.glyph
                size: 12.5
                color: root.ink
            }
            Text {
                objectName: "dropdownLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 14 - 8.5 * 2 - chevron.width
                text: root.label
                elide: Text.ElideRight
                font: TdxTheme.font(13)
                color: root.labelInk
            }
            ShSymbol {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 10
                color: root.chevronInk
            }
        }
    }
}
