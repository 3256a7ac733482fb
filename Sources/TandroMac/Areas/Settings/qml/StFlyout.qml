import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Settings

// A small panel beside the row that opened it, with a title and a help line.
ShFitPopup {
    id: flyout

    required property string title
    property string help: ""
    default property alias content: body.data

    width: 340
    padding: 16
    background: Rectangle { radius: 10; color: TdxRoles.panelFill; border.color: TdxRoles.panelEdge }
    contentItem: Column {
        spacing: 8
        StText { text: flyout.title; size: 16; font.weight: Font.DemiBold }
        StHelp { width: flyout.availableWidth; text: flyout.help; visible: text !== "" }
        Column { id: body; width: flyout.availableWidth; spacing: 8 }
    }
}
