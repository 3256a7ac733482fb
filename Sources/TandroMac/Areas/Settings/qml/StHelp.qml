import QtQuick
import Tandro.Settings

// A help line under a row or title.
StText {
    width: parent ? parent.width : implicitWidth
    size: 12
    rgb: 0x6E7680
    wrap: true
}
