import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// A name, its value and a bar filled to the fraction; the warning colour when high.
Item {
    id: root

    required property string name
    required property string value
    required property real fraction
    property bool high: false

    width: parent ? parent.width : 200
    implicitHeight: 5 + 6 + label.implicitHeight
    Accessible.role: Accessible.Indicator
    Accessible.name: name
    Accessible.description: value

    StText { id: label; text: root.name; size: 13 }
    StText { anchors.right: parent.right; text: root.value; size: 13 }
    Rectangle {
        y: label.implicitHeight + 6
        width: root.width
        height: 5
        radius: 2.5
        color: TdxRoles.panelChip
        Rectangle {
            height: parent.height
            radius: parent.radius
            width: parent.width * Math.max(0, Math.min(1, root.fraction))
            color: (root.high ? TdxRoles.pageAlert : TdxRoles.pageViolet)
        }
    }
}
