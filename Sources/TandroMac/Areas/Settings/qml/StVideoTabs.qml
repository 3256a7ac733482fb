import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// The Video page's tab strip: tabs on a thin rule, the lit one underlined in the accent, the
// one under the pointer on a soft plate with a grey underline.
Item {
    id: root

    required property var items
    required property int selected
    signal chosen(int index)

    implicitWidth: StC.contentWidth
    implicitHeight: 31

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: TdxRoles.stTabTrack
    }
    Row {
        anchors.bottom: parent.bottom
        Repeater {
            model: root.items
            delegate: T.AbstractButton {
                id: tab
                required property int index
                required property string modelData
                readonly property bool lit: index === root.selected
                readonly property color accent: TdxRoles.pageAccent
                objectName: "videoTab:" + modelData
                activeFocusOnTab: true
                hoverEnabled: true
                implicitWidth: label.implicitWidth + 8 + 16
                implicitHeight: 31
                onClicked: root.chosen(index)
                Keys.onSpacePressed: root.chosen(index)
                Keys.onReturnPressed: root.chosen(index)
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.description: lit ? "Selected" : ""
                background: Rectangle {
                    radius: 4
                    color: tab.hovered ? TdxRoles.stButtonFill : "transparent"
                }
                contentItem: Item {
                    StText {
                        id: label
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.modelData
                        size: 14
                        color: tab.lit ? tab.accent : TdxRoles.pageInk
                    }
                    Rectangle {
                        objectName: "tabBar"
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 2
                        visible: tab.lit || tab.hovered
                        color: tab.lit ? tab.accent : TdxRoles.stTabOffEdge
                    }
                    StFocusRing { on: tab.activeFocus; ring: 4 }
                }
            }
        }
    }
}
