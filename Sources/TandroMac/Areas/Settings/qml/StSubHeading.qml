import QtQuick
import Tandro.Settings

// A small heading inside a card.
StText {
    width: parent ? parent.width : implicitWidth
    size: 14
    font.weight: Font.DemiBold
    wrap: true
    topPadding: 4
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
