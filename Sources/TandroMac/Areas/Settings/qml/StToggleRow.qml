import QtQuick
import Tandro.Settings

// A row with a switch; turning it hands the new value to the page.
StRow {
    id: row

    required property bool isOn
    signal toggled(bool on)

    Accessible.name: label

    StSwitch {
        objectName: "switch:" + row.label
        isOn: row.isOn
        Accessible.name: row.label
        onFlip: on => row.toggled(on)
    }
}
