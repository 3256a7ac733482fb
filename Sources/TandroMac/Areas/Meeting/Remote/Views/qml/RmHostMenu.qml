import QtQuick
import Tandro.ShellKit

// The presenter's "Remote control" menu for the share bar's flyout: the rows the presenter's
// side builds, drawn by kind; a click is carried out by the presenter's side.
Column {
    id: menu
    required property var host
    signal closeRequested()

    topPadding: 4
    bottomPadding: 4

    Repeater {
        model: menu.host ? menu.host.menu : null
        delegate: Item {
            id: row
            required property int kind
            required property string text
            required property bool checked
            required property string peerId
            width: 300
            height: kind === 3 ? 9 : kind === 5 ? 32 : 28
            Accessible.role: kind === 4 || kind === 6 ? Accessible.StaticText : Accessible.MenuItem
            Accessible.name: row.text

            Rectangle {
                visible: row.kind === 3
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: TdxRoles.mtMenuLine
            }
            Rectangle {
                anchors.fill: parent
                visible: row.kind !== 3 && row.kind !== 4 && row.kind !== 6 && hover.containsMouse
                color: TdxRoles.mtMenuLine
            }
            Text {
                visible: row.kind !== 3 && row.checked
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2713"
                font: TdxTheme.font(10, Font.DemiBold)
                color: TdxRoles.mtMenuInk
            }
            Text {
                visible: row.kind !== 3
                x: 38
                width: parent.width - 60
                anchors.verticalCenter: parent.verticalCenter
                text: row.text
                elide: Text.ElideRight
                font: TdxTheme.font(row.kind === 5 ? 14 : 13, row.kind === 5 ? Font.Bold : Font.Normal)
                color: row.kind === 4 || row.kind === 6 ? TdxTheme.mtQuietInk : TdxRoles.mtMenuInk
            }
            MouseArea {
                id: hover
                anchors.fill: parent
                enabled: row.kind !== 3 && row.kind !== 4 && row.kind !== 6
                hoverEnabled: true
                onClicked: {
                    menu.closeRequested()
                    menu.host.menuAction(row.kind, row.checked, row.peerId, row.text)
                }
            }
        }
    }
}
