import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A question to tap: asked as if typed.
PgFlatStyle {
    id: chip

    required property string question
    signal ask

    objectName: "helpChip:" + question
    radius: 14
    fill: PgPal.c2(0xF1EFFF, 0x2D2D2D)
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    onClicked: chip.ask()
    Accessible.name: question
    contentItem: PgText {
        text: chip.question
        size: 13
        weight: 500
        rgb: 0x4A35FF
    }
}
