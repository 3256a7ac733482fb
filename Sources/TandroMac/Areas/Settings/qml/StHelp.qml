import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// A help line under a row or title.
StText {
    width: parent ? parent.width : implicitWidth
    size: 12
    color: TdxRoles.pageHintInk
    wrap: true
}
