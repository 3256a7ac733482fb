import QtQuick
import Tandro.Pages

// Page text in the system font at a size, a numeric weight and a colour: a role given as
// `color`, or a page colour number as `rgb`.
Text {
    required text
    required property real size
    property int rgb
    required property int weight

    font: PgLook.font(size, weight)
    color: PgPal.c(rgb)
}
