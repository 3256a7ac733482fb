import QtQuick
import Tandro.ShellKit

// One statement: its box ticks it as working, its pill marks a problem.
Item {
    id: row

    required property string itemId
    required property string text
    required property int value
    signal mark(int value)

    readonly property color red: TdxRoles.checkFailedFill

    implicitHeight: Math.max(statement.implicitHeight, 22) + 10

    ShOwnedCheck {
        id: statementButton
        objectName: "check:" + row.itemId
        x: 0
        y: 5
        width: row.width - problem.width - 10
        height: statement.implicitHeight
        isOn: row.value === 1
        text: row.text
        Accessible.description: qsTr("Marks this as working")
        // Ticking marks the statement as working; a problem is marked with the pill.
        onFlip: row.mark(1)
        contentItem: Item { Rectangle {
            id: box
            width: 20
            height: 20
            radius: 4
            color: row.value === 1 ? TdxTheme.brand : "transparent"
            border.width: 1
            border.color: row.value === 1 ? TdxTheme.brand : TdxRoles.radioOffEdge
            ShIcon {
                anchors.centerIn: parent
                visible: row.value === 1
                code: 0xE73E
                size: 11
                color: "white"
            }
        }
        Text {
            id: statement
            x: 30
            y: 1
            width: parent.width - 30
            text: row.text
            wrapMode: Text.Wrap
            font: TdxTheme.font(13.5)
            color: row.value === 2 ? TdxRoles.checkFailedInk : TdxRoles.pageInk
        } }
    }
    Rectangle {
        id: problem
        objectName: "problem:" + row.itemId
        anchors.right: parent.right
        y: 5
        width: pill.implicitWidth + 20
        height: 22
        radius: 11
        color: row.value === 2 ? row.red : TdxRoles.panelChip
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Problem: ") + row.text
        Accessible.description: qsTr("Mark this as not working")
        Text {
            id: pill
            anchors.centerIn: parent
            text: qsTr("Problem")
            font: TdxTheme.font(12, row.value === 2 ? Font.DemiBold : Font.Normal)
            color: row.value === 2 ? "white" : TdxRoles.pageSecondInk
        }
        TapHandler {
            onTapped: row.mark(2)
        }
    }
}
