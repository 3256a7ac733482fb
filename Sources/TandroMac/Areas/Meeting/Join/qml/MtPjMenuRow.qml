import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting.Join

// One entry of a pre-join menu: a check column, the title, the whole row clickable. An entry
// that cannot act is dimmed and says why when pointed at.
Item {
    id: root

    required property string title
    required property bool checked
    property bool active: true
    property string tip: ""
    property bool hover: mouse.containsMouse

    signal triggered()

    width: parent ? parent.width : implicitWidth
    implicitWidth: 34 + label.implicitWidth + 18
    implicitHeight: 32
    Accessible.role: Accessible.MenuItem
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: checked

    ToolTip.text: tip
    ToolTip.visible: tip.length > 0 && mouse.containsMouse && Window.window !== null
    ToolTip.delay: 400

    Rectangle {
        anchors.fill: parent
        color: root.hover && root.active ? (MtJoinLook.menuHover)
                                         : "transparent"
    }
    Row {
        anchors.fill: parent
        opacity: root.active ? 1 : 0.4

        Item {
            width: 34
            height: parent.height
            ShSymbol {
                anchors.centerIn: parent
                visible: root.checked
                name: "checkmark"
                size: 10
                bold: true
                color: MtJoinLook.ink
            }
        }
        Text {
            id: label
            width: parent.width - 34 - 18
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            elide: Text.ElideRight
            font: TdxTheme.font(14)
            color: MtJoinLook.ink
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: root.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (root.active) root.triggered()
    }
}
