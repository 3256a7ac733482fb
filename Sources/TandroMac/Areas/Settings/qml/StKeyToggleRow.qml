import QtQuick
import Tandro.Core
import Tandro.Settings

// A switch row over one record's on/off setting: it shows the record's value and stores each change.
StRow {
    id: row

    // One of the Switches maps, and the setting's name in it.
    required property QtObject switches
    required property string field
    signal after(bool on)

    readonly property bool isOn: switches[field] === true

    StSwitch {
        objectName: "switch:" + row.switches.keyOf(row.field)
        isOn: row.isOn
        Accessible.name: row.label
        onFlip: on => {
            row.switches[row.field] = on
            row.after(on)
        }
    }
}
