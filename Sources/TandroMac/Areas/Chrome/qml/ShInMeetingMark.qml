import QtQuick
import Tandro.ShellKit

// A tiny camera on the main window's chrome while a meeting runs.
Item {
    implicitWidth: 13
    implicitHeight: 9
    enabled: false
    Accessible.ignored: true

    Rectangle {
        x: 6.5
        y: -4.5
        width: 13
        height: 9
        radius: 3
        color: TdxTheme.chrome

        Item {
            x: 1.5
            y: 1.5
            width: 10
            height: 6

            Rectangle {
                width: 6.6
                height: 6
                radius: 1.6
                color: TdxTheme.brand
            }
            ShPathShape {
                width: 10
                height: 6
                canvas: Qt.size(10, 6)
                data: "M7.3,3 L10,0.9 V5.1 Z"
                color: TdxTheme.brand
            }
        }
    }
}
