import QtQuick
import Tandro.Pages

// The assistant's accent: a left-to-right blend of its two violets.
Rectangle {
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: PgPal.c2(0x4A35FF, 0x4A35FF) }
        GradientStop { position: 1; color: PgPal.c2(0x8F5CFF, 0x8F5CFF) }
    }
}
