import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The page's modal dialog: a dimmed backdrop that takes every click, and a card with a title,
// its content and two buttons; Escape closes it.
Item {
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

    Rectangle {
        anchors.fill: parent
        color: TdxTheme.shade(0.3)
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 428
        height: column.implicitHeight + 48
        radius: 8
        color: PgPal.c(0xFFFFFE)
        border.color: PgPal.c2(0xE6E4EE, 0x3D3E42)
        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            Text {
                bottomPadding: 12
                text: root.title
                font: TdxTheme.font(20, Font.DemiBold)
                color: PgPal.c2(0x16141F, 0xF5F5F5)
            }
            Column { id: body; width: parent.width; spacing: 6 }
            Row {
                topPadding: 24
                spacing: 8
                Repeater {
                    model: [root.primary, root.close]
                    delegate: Button {
                        id: button
                        required property int index
                        required property string modelData
                        readonly property bool accent: (index === 0) === root.primaryIsDefault
                        objectName: "wbDialog:" + modelData
                        width: (column.width - 8) / 2
                        height: 32
                        text: modelData
                        font: TdxTheme.font(14)
                        palette.button: accent ? TdxTheme.rgb(0x4A35FF) : PgPal.c(0xF1F2F5)
                        palette.buttonText: accent ? TdxTheme.rgb(0xFFFFFF) : PgPal.c2(0x16141F, 0xF5F5F5)
                        onClicked: index === 0 ? root.primaryClicked() : root.closeClicked()
                    }
                }
            }
        }
    }
}
