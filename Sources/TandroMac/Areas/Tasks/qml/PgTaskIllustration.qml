import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The empty home's drawing: a checklist sheet on a pale disc, with a check badge.
Item {
    id: root
    readonly property color accent: TdxTheme.brand
    readonly property color pale: TdxRoles.pageLilacFill
    readonly property color soft: TdxRoles.taskArtSoft
    readonly property color sheet: TdxRoles.taskCardFill

    implicitWidth: 168
    implicitHeight: 128
    Accessible.ignored: true

    // Shapes are placed by their centres.
    component Blob: Rectangle {
        required property real cx
        required property real cy
        x: cx - width / 2
        y: cy - height / 2
    }

    Blob { cx: 84; cy: 66; width: 112; height: 112; radius: 56; color: root.pale }
    Blob { cx: 84; cy: 66; width: 84; height: 104; radius: 10; color: root.sheet; border.width: 2; border.color: root.soft }
    Blob { cx: 84; cy: 15; width: 36; height: 14; radius: 5; color: root.accent }
    Blob { cx: 84; cy: 15; width: 6; height: 6; radius: 3; color: TdxTheme.brandInk }
    Repeater {
        model: 3
        Item {
            required property int index
            readonly property real cy: 45 + 22 * index
            anchors.fill: parent
            Blob { cx: 61; cy: parent.cy; width: 14; height: 14; radius: 7; color: parent.index < 2 ? root.accent : root.soft }
            ShSymbol {
                visible: parent.index < 2
                x: 61 - width / 2
                y: parent.cy - height / 2
                name: "checkmark"
                size: 8
                bold: true
                color: TdxTheme.brandInk
            }
            Rectangle {
                x: 74
                y: parent.cy - 3
                width: parent.index === 1 ? 34 : 44
                height: 6
                radius: 3
                color: root.soft
            }
        }
    }
    Blob { cx: 130; cy: 98; width: 40; height: 40; radius: 20; color: root.accent }
    ShSymbol { x: 130 - width / 2; y: 98 - height / 2; name: "checkmark"; size: 20; bold: true; color: TdxTheme.brandInk }
    Blob { cx: 26; cy: 96; width: 8; height: 8; radius: 4; color: root.soft }
    Blob { cx: 143; cy: 29; width: 6; height: 6; radius: 3; color: root.accent }
}
