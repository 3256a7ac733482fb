import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A row of tabs, the chosen one underlined.
Row {
    id: root

    required property var items
    required property int selected
    signal chosen(int index)

    spacing: 20

    Repeater {
        model: root.items
        delegate: T.AbstractButton {
            id: tab
            required property int index
            required property string modelData
            objectName: "tab:" + modelData
            activeFocusOnTab: true
            implicitWidth: label.implicitWidth
            implicitHeight: 30
            onClicked: root.chosen(index)
            Keys.onSpacePressed: root.chosen(index)
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData
            contentItem: Item {
                StText {
                    id: label
                    text: tab.modelData
                    color: tab.index === root.selected ? TdxRoles.pageAccent : TdxRoles.pageHintInk
                    font.weight: tab.index === root.selected ? Font.DemiBold : Font.Normal
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 2
                    visible: tab.index === root.selected
                    color: TdxRoles.pageAccent
                }
                StFocusRing { on: tab.activeFocus }
            }
        }
    }
}
