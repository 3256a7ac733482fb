import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// A grey section title of a meeting menu, lined up with the row titles below it.
Item {
    property string title: ""
    property bool checkColumn: false

    implicitWidth: (checkColumn ? 38 : 18) + label.implicitWidth + 22
    implicitHeight: 24
    width: parent ? parent.width : implicitWidth
    height: 24
    Accessible.role: Accessible.StaticText
    Accessible.name: title

    Text {
        id: label
        x: parent.checkColumn ? 38 : 18
        anchors.verticalCenter: parent.verticalCenter
        text: parent.title
        font: TdxTheme.font(12)
        color: MtMenuLook.header
    }
}
