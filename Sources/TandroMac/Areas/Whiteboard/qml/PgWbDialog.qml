import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The page's modal dialog: a dimmed backdrop that takes every click, and a card with a title,
// its content and two buttons; Escape closes it.
FocusScope {
    id: root
    required property string title
    required property string primary
    required property string close
    required property bool primaryIsDefault
    default property alias content: body.data
    signal primaryClicked
    signal closeClicked

    anchors.fill: parent
    focus: visible
    Keys.onEscapePressed: root.closeClicked()
    // Takes the keys once the menu that opened it has let go of them; a field inside that took
    // them first keeps them.
    onVisibleChanged: if (visible) Qt.callLater(() => { if (root.visible) root.forceActiveFocus(); })

    Rectangle {
        anchors.fill: parent
        color: TdxTheme.shade(0.3)
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }
    Item {
        id: card
        objectName: "wbDialogCard"
        anchors.centerIn: parent
        width: 428
        height: column.implicitHeight + 48
        // Moved down as a whole rather than by its offset, so its lower rings are not cut off.
        ShCardShadow {
            anchors.fill: parent
            anchors.leftMargin: -blur
            anchors.rightMargin: -blur
            anchors.topMargin: 8 - blur
            anchors.bottomMargin: -8 - blur
            radius: 8
            blur: 24
            offsetY: 0
            color: TdxTheme.shade(0.25)
        }
        ShRoundFill {
            anchors.fill: parent
            radius: 8
            color: TdxRoles.panelFill
            edgeWidth: 1
            edge: TdxRoles.wbCardEdge
        }
        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            Text {
                bottomPadding: 12
                text: root.title
                font: TdxTheme.font(20, Font.DemiBold)
                color: TdxRoles.pageInk
            }
            Column { id: body; width: parent.width; spacing: 6 }
            Row {
                topPadding: 24
                spacing: 8
                Repeater {
                    model: [root.primary, root.close]
                    delegate: PgFlatStyle {
                        id: button
                        required property int index
                        required property string modelData
                        readonly property bool accent: (index === 0) === root.primaryIsDefault
                        objectName: "wbDialog:" + modelData
                        width: (column.width - 8) / 2
                        height: 32
                        radius: 4
                        fill: accent ? TdxTheme.brand : TdxRoles.wbDialogButton
                        Accessible.name: modelData
                        contentItem: Text {
                            text: button.modelData
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            font: TdxTheme.font(14)
                            color: button.accent ? TdxTheme.brandInk : TdxRoles.pageInk
                        }
                        onClicked: index === 0 ? root.primaryClicked() : root.closeClicked()
                    }
                }
            }
        }
    }
}
