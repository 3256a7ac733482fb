import QtQuick
import Tandro.Settings

// A row with a drop-down list at its right end.
StRow {
    id: row

    required property var items
    required property int selected
    property real boxWidth: 200
    signal chosen(int index)

    StDropdown {
        width: row.boxWidth
        items: row.items
        selected: row.selected
        label: row.label
        onChosen: index => row.chosen(index)
    }
}
