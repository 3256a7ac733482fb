import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A button that shows the chosen item and opens the list; the page keeps the choice.
T.AbstractButton {
    id: root

    required property var items
    required property int selected
    property string label: ""
    signal chosen(int index)

    activeFocusOnTab: true
    padding: 0
    implicitWidth: 200
    implicitHeight: 28
    opacity: enabled ? 1 : 0.45
    onClicked: list.open()
    Keys.onSpacePressed: list.open()
    Keys.onReturnPressed: list.open()
    Keys.onUpPressed: if (selected > 0) chosen(selected - 1)
    Keys.onDownPressed: if (selected < items.length - 1) chosen(selected + 1)
    Accessible.role: Accessible.ComboBox
    Accessible.name: label !== "" ? label : "List"
    Accessible.description: shown.text

    background: Rectangle {
        radius: 6
        color: root.hovered ? TdxRoles.stHoverFill : TdxRoles.panelFill
        border.width: 1
        border.color: TdxRoles.controlEdge
        StFocusRing { on: root.activeFocus }
    }
    contentItem: Item {
        StText {
            id: shown
            x: 10
            width: parent.width - 34
            anchors.verticalCenter: parent.verticalCenter
            size: 13
            text: root.selected >= 0 && root.selected < root.items.length ? root.items[root.selected] : ""
        }
        ShSymbol {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 10
            color: TdxRoles.pageHintInk
        }
    }

    ShFitPopup {
        id: list
        anchorItem: root
        gap: 2
        width: root.width
        padding: 4
        background: Rectangle {
            radius: 6
            color: TdxRoles.panelFill
            border.color: TdxRoles.controlEdge
        }
        contentItem: Column {
            Repeater {
                model: root.items
                delegate: T.AbstractButton {
                    id: entry
                    required property int index
                    required property string modelData
                    objectName: root.objectName.length > 0 ? root.objectName + ":" + entry.modelData : ""
                    width: list.availableWidth
                    height: 28
                    onClicked: {
                        list.close()
                        root.chosen(index)
                    }
                    background: Rectangle {
                        radius: 4
                        color: entry.hovered ? TdxRoles.stButtonFill : "transparent"
                    }
                    contentItem: StText {
                        leftPadding: 8
                        verticalAlignment: Text.AlignVCenter
                        size: 13
                        text: entry.modelData
                        font.weight: entry.index === root.selected ? Font.DemiBold : Font.Normal
                    }
                }
            }
        }
    }
}
