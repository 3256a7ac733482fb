import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// One row of a meeting menu: the check column, the title, a hover fill; clicking anywhere on
// it runs its action. Closing the menu is the action's business.
Item {
    id: row
    property string title: ""
    property bool checked: false
    property bool checkColumn: false
    property bool danger: false
    readonly property bool hover: mouse.containsMouse

    signal triggered()

    objectName: "menuRow:" + title
    implicitWidth: (checkColumn ? 38 : 18) + label.implicitWidth + 22
    implicitHeight: 32
    width: parent ? parent.width : implicitWidth
    height: 32
    Accessible.role: Accessible.MenuItem
    Accessible.name: title
    Accessible.checkable: checkColumn
    Accessible.checked: checked
    Accessible.onPressAction: row.triggered()

    Rectangle {
        anchors.fill: parent
        color: row.hover ? MtMenuLook.menuHover : "transparent"
    }
    MtLineIcon {
        visible: row.checkColumn && row.checked
        x: 13
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        data: MtIcons.check
        lineWidth: 2.6
    }
    Text {
        id: label
        x: row.checkColumn ? 38 : 18
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        font: TdxTheme.font(14)
        color: row.danger ? MtMenuLook.danger : "white"
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.triggered()
    }
}
