import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// One radio item per text, the chosen one marked, each with its own help line.
Column {
    id: root

    required property var items
    required property int selected
    property var helps: []
    signal chosen(int index)

    width: parent ? parent.width : implicitWidth
    spacing: 6
    Accessible.role: Accessible.Grouping

    Repeater {
        model: root.items
        delegate: Column {
            id: item
            required property int index
            required property string modelData
            width: root.width
            spacing: 2

            T.AbstractButton {
                id: button
                activeFocusOnTab: true
                width: Math.min(root.width, 24 + label.implicitWidth)
                height: 20
                onClicked: root.chosen(item.index)
                Keys.onSpacePressed: root.chosen(item.index)
                Accessible.role: Accessible.RadioButton
                Accessible.name: item.modelData
                Accessible.checked: item.index === root.selected
                contentItem: Item {
                    Rectangle {
                        width: 16
                        height: 16
                        radius: 8
                        anchors.verticalCenter: parent.verticalCenter
                        color: TdxRoles.panelFill
                        border.width: item.index === root.selected ? 5 : 1
                        border.color: item.index === root.selected ? TdxRoles.pageAccent : TdxRoles.stChoiceOffEdge
                        StFocusRing { on: button.activeFocus; ring: 8 }
                    }
                    StText {
                        id: label
                        x: 24
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData
                    }
                }
            }
            StHelp {
                x: 24
                width: root.width - 24
                visible: text !== ""
                text: item.index < root.helps.length ? root.helps[item.index] : ""
            }
        }
    }
}
