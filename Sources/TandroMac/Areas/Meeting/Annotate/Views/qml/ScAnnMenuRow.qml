import QtQuick
import Tandro.ShellKit

// A row of an annotation toolbar card: a check column and the row's text.
Rectangle {
    id: row
    required property string label
    property bool checked: false
    property int rowWidth: 230
    signal chosen

    objectName: "annRow:" + label
    width: rowWidth
    height: 26
    radius: 4
    color: hover.hovered ? TdxTheme.brand : "transparent"

    Text {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: row.checked
        text: "\u2713"
        color: TdxRoles.mtBright
        font: TdxTheme.font(13, Font.Normal)
    }
    Text {
        x: 26
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        color: TdxRoles.mtMenuInk
        font: TdxTheme.font(13, Font.Normal)
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: row.chosen()
    }
    Accessible.role: Accessible.MenuItem
    Accessible.name: label
    Accessible.checked: checked
}
