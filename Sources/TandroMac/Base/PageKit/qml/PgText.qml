import QtQuick
import Tandro.Pages

// Page text in the system font at a size, a numeric weight and a page colour.
Text {
    required text
    required property real size
    required property int rgb
    required property int weight

    font: PgLook.font(size, weight)
    color: PgPal.c(rgb)
}
