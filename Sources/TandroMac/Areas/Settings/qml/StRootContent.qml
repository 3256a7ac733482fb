import QtQuick
import Tandro.ShellKit
import Tandro.Settings

Item {
    Rectangle {
        id: rule
        width: parent.width
        height: 1
        color: TdxRoles.panelEdge
    }
    StNavColumn {
        id: nav
        y: rule.height
        width: StC.navWidth
        height: parent.height - rule.height
    }
    StPageHost {
        x: nav.width
        y: rule.height
        width: parent.width - nav.width
        height: parent.height - rule.height
    }
}
