import QtQuick
import Tandro.Settings

// A card's title, with an optional help line under it.
Column {
    required property string title
    property string subtitle: ""

    width: parent ? parent.width : implicitWidth
    spacing: 4

    StText {
        width: parent.width
        text: parent.title
        size: 16
        font.weight: Font.DemiBold
        wrap: true
    }
    StHelp {
        visible: parent.subtitle !== ""
        text: parent.subtitle
    }
}
