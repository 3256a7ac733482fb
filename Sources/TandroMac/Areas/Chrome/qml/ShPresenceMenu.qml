import QtQuick
import Tandro.ShellKit
import Tandro.Home
import Tandro.Chrome

// Beside the profile menu's presence row: available, away, or do not disturb for a while.
ShPop {
    id: pop

    readonly property var dnd: [
        {label: qsTr("20 minutes"), minutes: 20},
        {label: qsTr("1 hour"), minutes: 60},
        {label: qsTr("2 hours"), minutes: 120},
        {label: qsTr("4 hours"), minutes: 240},
        {label: qsTr("8 hours"), minutes: 480},
        {label: qsTr("24 hours"), minutes: 1440}
    ]

    panelWidth: 210
    beside: true

    ShEntry {
        text: qsTr("Available")
        tickable: true
        ticked: ShHomeModel.presence === 0
        dot: ShHomeModel.presenceColor(0)
        onActivated: {
            ShHomeModel.setPresence(0, 0)
            pop.close()
        }
    }
    ShEntry {
        id: dndRow
        objectName: "dndRow"
        text: qsTr("Do not disturb")
        tickable: true
        ticked: ShHomeModel.presence === 2
        dot: ShHomeModel.presenceColor(2)
        trailingGlyph: 0xE76C
        onActivated: dndPop.opened ? dndPop.close() : dndPop.open()

        ShPop {
            id: dndPop
            objectName: "dndMenu"
            panelWidth: 170
            beside: true
            preferLeft: pop.leftward

            Repeater {
                model: pop.dnd
                ShEntry {
                    required property var modelData
                    text: modelData.label
                    onActivated: {
                        ShHomeModel.setPresence(2, modelData.minutes)
                        dndPop.close()
                        pop.close()
                    }
                }
            }
        }
    }
    ShEntry {
        objectName: "presenceAway"
        text: qsTr("Away")
        tickable: true
        ticked: ShHomeModel.presence === 1
        dot: ShHomeModel.presenceColor(1)
        onActivated: {
            ShHomeModel.setPresence(1, 0)
            pop.close()
        }
    }
    ShEntry {
        text: qsTr("Reset")
        onActivated: {
            ShHomeModel.setPresence(0, 0)
            pop.close()
        }
    }
}
