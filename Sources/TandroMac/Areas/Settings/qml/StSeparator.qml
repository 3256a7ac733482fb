import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// A thin line between the groups of a card.
Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: TdxRoles.stSeparator
}
