import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.Meeting
import Tandro.Meeting.Views

// One line of a flyout menu: a row with its check column and trailing text, a separator, a
// header or a note. A disabled row shows at half strength and says why in its tip. A menu item,
// so a screen reader hears one: the role set on a plain button gives way to the button's own.
T.MenuItem {
    id: row
    required property ScBarMenu barMenu
    required property real rowWidth
    required property int index
    required property int kind
    required property string title
    required property bool tickable
    required property bool ticked
    required property bool able
    required property string reason
    required property string trailing
    required property string rowId

    objectName: "menuRow-" + row.rowId
    width: row.rowWidth
    height: row.kind === 0 ? 32 : row.kind === 1 ? 9 : row.kind === 2 ? 32 : 28
    enabled: row.kind === 0 && row.able
    focusPolicy: row.kind === 0 ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: true
    opacity: row.kind !== 0 || row.able ? 1 : 0.5
    Accessible.name: row.title
    Accessible.description: row.reason
    ToolTip.text: row.reason
    ToolTip.visible: row.reason !== "" && hovered && Window.window !== null
    ToolTip.delay: 500
    // A row that takes a tick is read as checked while the tick shows.
    checkable: row.kind === 0 && row.tickable
    checked: row.ticked
    onClicked: {
        // The model says whether the row is on; the click only asks it to turn over.
        row.checked = Qt.binding(() => row.ticked)
        row.barMenu.activate(row.index)
    }

    background: Rectangle {
        color: row.kind === 0 && row.able && (row.hovered || row.visualFocus) ? ScBarLook.cellHover : ScBarLook.clear
        Rectangle {
            visible: row.kind === 1
            y: 4
            width: parent.width
            height: 1
            color: ScBarLook.cardEdge
        }
    }

    contentItem: Item {
        Text {
            visible: row.kind === 0 && row.ticked
            width: 38
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: "\u2713"
            color: ScBarLook.rowText
            font.pixelSize: 11
            font.bold: true
        }
        Text {
            visible: row.kind !== 1
            x: row.kind === 2 ? 18 : 38
            width: parent.width - x - 22 - (tail.visible ? tail.width + 16 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            elide: Text.ElideRight
            color: row.kind === 3 ? ScBarLook.dimText : ScBarLook.rowText
            font.pixelSize: row.kind === 3 ? 13 : 14
            font.weight: row.kind === 2 ? Font.DemiBold : Font.Normal
        }
        Text {
            id: tail
            visible: row.kind === 0 && row.trailing !== ""
            anchors.right: parent.right
            anchors.rightMargin: 22
            anchors.verticalCenter: parent.verticalCenter
            text: row.trailing
            color: ScBarLook.dimText
            font.pixelSize: 13
        }
    }
}
