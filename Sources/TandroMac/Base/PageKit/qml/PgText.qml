import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// Page text in the system font at a size and a numeric weight, in page ink unless given a role
// as `color`.
Text {
    required text
    required property real size
    required property int weight

    font: PgLook.font(size, weight)
    color: TdxRoles.pageInk
}
