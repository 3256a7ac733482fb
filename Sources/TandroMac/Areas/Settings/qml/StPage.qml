import QtQuick
import Tandro.Settings

// A settings page's column of sections and cards.
Column {
    default property alias content: column.data
    width: parent ? parent.width : 536
    topPadding: 3
    bottomPadding: 16

    Column {
        id: column
        width: parent.width
    }
}
