import QtQuick
import Tandro.Core
import Tandro.Settings

// A switch row bound to one settings key: it shows the stored value and stores each change.
StRow {
    id: row

    required property string key
    property bool fallback: false
    signal after(bool on)

    readonly property bool isOn: stamp >= 0 && SettingsStore.boolValue(key, fallback)
    property int stamp: 0

    Connections {
        target: SettingsStore
        function onChanged() { row.stamp++ }
    }

    StSwitch {
        objectName: "switch:" + row.key
        isOn: row.isOn
        Accessible.name: row.label
        onFlip: on => {
            SettingsStore.setValue(row.key, on)
            row.after(on)
        }
    }
}
