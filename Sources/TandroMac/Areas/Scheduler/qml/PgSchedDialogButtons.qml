import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A dialog's main button and its Cancel, at the dialog's right edge.
Row {
    id: root
    required property string primary
    property string yesName: ""
    signal yes
    signal no

    anchors.right: parent.right
    spacing: 8
    PgSchedPrimary {
        objectName: root.yesName
        radius: 4
        fill: TdxTheme.brand
        width: Math.max(96, implicitWidth)
        text: root.primary
        onClicked: root.yes()
    }
    PgSchedButton {
        objectName: root.yesName + "Cancel"
        radius: 4
        width: Math.max(96, implicitWidth)
        height: 32
        text: qsTr("Cancel")
        onClicked: root.no()
    }
}
