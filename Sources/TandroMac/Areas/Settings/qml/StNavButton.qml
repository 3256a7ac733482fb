import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// One page of the navigation column; the arrow keys walk the pages and show each.
T.AbstractButton {
    id: root

    property int index: 0
    property bool selected: false
    signal activated()

    readonly property color ink: selected ? (StC.isDark, StC.navSelectedInk()) : TdxRoles.pageInk

    objectName: "nav:" + StNavModel.pageName(index)
    implicitWidth: 210
    implicitHeight: 36
    padding: 0
    activeFocusOnTab: true
    onClicked: activated()
    Keys.onSpacePressed: activated()
    Keys.onReturnPressed: activated()
    Keys.onUpPressed: walk(-1)
    Keys.onDownPressed: walk(1)
    Accessible.role: Accessible.Button
    Accessible.name: StNavModel.pageName(index)
    Accessible.description: "Settings page"

    function walk(step) {
        const next = nextItemInFocusChain(step > 0)
        if (next && next.objectName.startsWith("nav:")) {
            next.forceActiveFocus()
            next.activated()
        }
    }

    background: Rectangle {
        radius: 6
        color: root.selected ? TdxRoles.pageAccent : root.hovered ? TdxRoles.stButtonFill : "transparent"
        StFocusRing { on: root.activeFocus }
    }
    contentItem: Row {
        leftPadding: 8
        spacing: 8

        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            ShSymbol {
                anchors.centerIn: parent
                visible: StNavModel.pageSymbol(root.index) !== "" && root.index !== 2
                name: visible ? StNavModel.pageSymbol(root.index) : ""
                size: 14
                color: root.ink
            }
            StNavDrawnIcon {
                visible: StNavModel.pageSymbol(root.index) === "" || root.index === 2
                index: root.index
                ink: root.ink
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: StNavModel.pageName(root.index)
            font.pixelSize: 14
            color: root.ink
        }
    }
}
