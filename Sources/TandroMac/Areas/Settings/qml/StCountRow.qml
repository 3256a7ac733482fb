import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Settings

// A row that counts what a flyout edits, with the button that opens the flyout; only Manage acts.
Item {
    id: row

    required property string label
    required property int count
    property string why: ""
    readonly property bool hovering: hover.hovered
    signal manage()

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(40, Math.max(line.implicitHeight, manageButton.implicitHeight) + 12)

    HoverHandler { id: hover }

    Rectangle {
        x: -8
        width: row.width + 16
        height: row.height
        radius: 6
        color: row.hovering ? TdxRoles.stButtonFill : "transparent"
    }

    Row {
        id: line
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        StText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.label + " ("
        }
        Rectangle {
            objectName: "countBadge"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(16, digits.implicitWidth + 8)
            height: 16
            radius: 8
            color: TdxRoles.pageAccent
            Text {
                id: digits
                anchors.centerIn: parent
                text: String(row.count)
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: "white"
            }
        }
        StText {
            anchors.verticalCenter: parent.verticalCenter
            text: ")"
        }
    }

    StSmallButton {
        id: manageButton
        objectName: "manage"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Manage"
        enabled: row.why === ""
        ToolTip.visible: hovered && row.why !== ""
        ToolTip.text: row.why
        onClicked: row.manage()
    }
}
