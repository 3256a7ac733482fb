import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Settings

// A row that counts what a flyout edits, with the button that opens the flyout.
StRow {
    id: row

    required property int count
    property string why: ""
    signal manage()

    Row {
        spacing: 10
        StText {
            anchors.verticalCenter: parent.verticalCenter
            text: String(row.count)
            color: TdxRoles.pageHintInk
        }
        StSmallButton {
            text: "Manage"
            enabled: row.why === ""
            ToolTip.visible: hovered && row.why !== ""
            ToolTip.text: row.why
            onClicked: row.manage()
        }
    }
}
