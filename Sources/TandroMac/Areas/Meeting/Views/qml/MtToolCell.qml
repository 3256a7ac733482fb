import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// One toolbar item: the icon over its label, an optional caret at the top right, and its
// frame published under `anchorName`.
Item {
    id: cell
    required property string label
    required property string tip
    required property real minWidth
    required property string anchorName
    required property Item room
    property string caretTip: ""
    property bool hasCaret: false
    property bool available: true
    property string unavailableTip: ""
    // The caret's menu can lag behind the item's own action.
    property bool caretAvailable: available
    property string caretUnavailableTip: unavailableTip
    property int focusTick: 0
    // A menu of the bar is open: the tips wait until it closes.
    property bool menuOpen: false
    default property alias icon: iconBox.data

    signal activated()
    signal caretActivated()

    implicitWidth: main.implicitWidth
    implicitHeight: 64
    onFocusTickChanged: if (focusTick > 0) main.forceActiveFocus()
    // The keyboard to the item, its ring drawn, as Tab brings it.
    function takeKeys() { main.forceActiveFocus(Qt.TabFocusReason) }

    // Set as data, so the icon alias above takes only what the toolbar gives.
    data: [
        MtBarButton {
            id: main
            objectName: "tool:" + cell.anchorName
            implicitWidth: Math.max(cell.minWidth, column.implicitWidth + 12)
            implicitHeight: 64
            tip: cell.tip
            tipHeld: cell.menuOpen
            shortcutAnchor: cell.anchorName
            available: cell.available
            unavailableTip: cell.unavailableTip
            onActivated: cell.activated()
            contentItem: Item {
                Column {
                    id: column
                    anchors.centerIn: parent
                    spacing: 9
                    Item {
                        id: iconBox
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 24
                        height: 24
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.label
                        maximumLineCount: 1
                        font: TdxTheme.font(12, Font.DemiBold)
                        color: "white"
                    }
                }
            }
        },

        MtBarButton {
            objectName: "caret:" + cell.anchorName
            visible: cell.hasCaret
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 7.5
            anchors.rightMargin: -2
            width: 16
            height: 18
            corner: 3
            tip: cell.caretTip
            tipHeld: cell.menuOpen
            available: cell.caretAvailable
            unavailableTip: cell.caretUnavailableTip
            onActivated: cell.caretActivated()
            contentItem: Item {
                MtLineIcon {
                    anchors.centerIn: parent
                    width: 6.6
                    height: 6.6
                    box: 6.6
                    data: MtIcons.caret
                    lineWidth: 1.4
                }
            }
        },

        MtAnchor { name: cell.anchorName; room: cell.room }
    ]
}
