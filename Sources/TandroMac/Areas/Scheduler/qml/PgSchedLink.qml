import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A text link of a tab, in violet, or in the alert colour for one that destroys.
PgFlatStyle {
    id: root
    property bool danger: false
    property real size: 14

    radius: 4
    fill: "transparent"
    padding: 0
    Accessible.name: text
    contentItem: PgText { text: root.text; size: root.size; weight: 400; color: root.danger ? TdxRoles.pageErrorInk : TdxRoles.pageVioletInk }
}
