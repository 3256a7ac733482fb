import QtQuick
import QtQuick.Layouts
import Tandro.ShellKit
import Tandro.Pages

// One field row of the detail pane: symbol and label on the left, the value on the right.
RowLayout {
    id: root
    required property string label
    required property string symbol
    default property alias content: holder.data

    Layout.fillWidth: true
    spacing: 0
    Row {
        Layout.preferredWidth: 120
        Layout.alignment: Qt.AlignTop
        topPadding: 8
        spacing: 8
        ShSymbol { name: root.symbol; size: 13; color: TdxRoles.taskMutedInk }
        Text {
            text: root.label
            font: PgLook.font(13, 400)
            color: TdxRoles.taskMutedInk
        }
    }
    Item {
        id: holder
        Layout.fillWidth: true
        implicitHeight: childrenRect.height
        implicitWidth: childrenRect.width
    }
}
