import QtQuick
import Tandro.Pages

// The chat page's small text button on the page kit's flat style; `on` marks the chosen one.
PgFlatStyle {
    id: root

    property bool on: false

    radius: 6
    fill: on ? PgPal.c2(0xEDE9FE, 0x3A3A3A) : PgPal.c(0xF7F7FA)
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: PgText {
        text: root.text
        size: 13
        rgb: 0x16141F
        weight: root.on ? 600 : 500
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
