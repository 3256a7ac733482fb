import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// A check box with its label; a click hands the new state to the page, which keeps it.
T.CheckBox {
    id: root

    required property bool isOn
    signal flip(bool on)

    activeFocusOnTab: true
    implicitWidth: box.width + 8 + label.implicitWidth
    implicitHeight: Math.max(18, label.implicitHeight)
    checked: isOn
    // A click leaves the state to the page.
    nextCheckState: function() { return root.checkState }
    onClicked: root.flip(!root.isOn)
    Keys.onSpacePressed: root.flip(!root.isOn)
    Accessible.name: text

    contentItem: Item {
        Rectangle {
            id: box
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            radius: 4
            color: root.isOn ? TdxRoles.pageAccent : TdxRoles.panelFill
            border.width: root.isOn ? 0 : 1
            border.color: TdxRoles.stChoiceOffEdge
            ShSymbol {
                anchors.centerIn: parent
                visible: root.isOn
                name: "checkmark"
                size: 11
                color: StC.isDark ? TdxRoles.stArtInk : "white"
            }
            StFocusRing { on: root.activeFocus; ring: 4 }
        }
        StText {
            id: label
            x: box.width + 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
        }
    }
}
