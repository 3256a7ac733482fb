import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// Processor or memory use: the app's and the machine's meters over a footer line.
Rectangle {
    id: root

    required property string title
    required property string appValue
    required property real appFrac
    required property string allValue
    required property real allFrac
    property bool allHigh: false
    required property string footer

    implicitHeight: column.implicitHeight + 22
    radius: 8
    color: TdxRoles.panelChip

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8
        StText { text: root.title; size: 15; font.weight: Font.DemiBold }
        Rectangle {
            width: parent.width
            height: meters.implicitHeight + 24
            radius: 6
            color: TdxRoles.panelFill
            Column {
                id: meters
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
                StMeterBlock { name: "Tandro"; value: root.appValue; fraction: root.appFrac }
                StMeterBlock { name: "Overall"; value: root.allValue; fraction: root.allFrac; high: root.allHigh }
            }
        }
        StText { width: parent.width; text: root.footer.length > 0 ? root.footer : " "; size: 12; color: TdxRoles.pageSecondInk }
    }
}
