import QtQuick
import Tandro.Pages

// A labelled page button: the accent for the main action, a soft fill otherwise.
PgFlatStyle {
    id: button

    required property string label
    property bool primary: false

    radius: 6
    fill: primary ? PgPal.c(0x4A35FF) : PgPal.c(0xECEBFF)
    leftPadding: 16
    rightPadding: 16
    topPadding: 7
    bottomPadding: 7
    Accessible.name: label
    contentItem: Text {
        text: button.label
        font: PgLook.font(14, 600)
        color: button.primary ? PgPal.c(0xFFFFFE) : PgPal.c(0x16141F)
    }
}
