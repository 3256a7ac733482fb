import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The schedule form's outlined pill: a date, a time or the repeat choice, opening its popover.
PgFlatStyle {
    id: root

    property var fixedWidth: undefined
    property real minWidth: 0
    required property string label
    property bool chevron: false

    radius: 8
    fill: TdxRoles.sdControlFill
    Accessible.name: label

    contentItem: Item {
        implicitWidth: Math.max(root.minWidth, root.fixedWidth !== undefined ? root.fixedWidth : row.implicitWidth + 24)
        implicitHeight: 32
        ShRoundFill {
            anchors.fill: parent
            radius: 8
            edge: TdxRoles.sdPillEdge
            edgeWidth: 1
        }
        // Where the keyboard is, for Tab through the form.
        PgFocusRing {
            objectName: "pillFocus"
            anchors.fill: parent
            radius: 8
            on: root.visualFocus
        }
        Row {
            id: row
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Text {
                width: root.fixedWidth !== undefined ? parent.width - (root.chevron ? 20 : 0) : implicitWidth
                elide: Text.ElideRight
                text: root.label
                font: TdxTheme.font(13.5)
                color: TdxRoles.pageInk
            }
            ShIcon {
                visible: root.chevron
                anchors.verticalCenter: parent.verticalCenter
                code: 0xE70D
                size: 10
                color: TdxRoles.pageInk
            }
        }
    }
}
