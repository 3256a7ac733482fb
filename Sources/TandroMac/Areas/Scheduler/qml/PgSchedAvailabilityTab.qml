import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The selected schedule's weekly hours, its date-specific hours and its time zone, saved a
// moment after each change; and the choice of schedule.
Column {
    id: root
    required property var model
    signal confirm(string kind, string id, string title, string text, string primary)
    readonly property var cur: model.current
    readonly property bool have: cur.id !== undefined

    spacing: 12
    topPadding: 24
    Row {
        spacing: 12
        PgText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Availability"); size: 20; weight: 600; rgb: 0x16141F }
        PgCombo {
            objectName: "schedPick"
            visible: root.have
            width: 220
            model: root.model.schedules.map(s => s.name + (s.isDefault ? " (" + qsTr("default") + ")" : ""))
            currentIndex: root.model.sel
            onActivated: i => root.model.selectSchedule(i)
        }
        TextField { id: newName; objectName: "schedNewName"; width: 180; placeholderText: qsTr("New schedule name") }
        Button {
            objectName: "schedNewSchedule"
            text: qsTr("New schedule")
            enabled: newName.text.trim().length > 0
            onClicked: { root.model.createScheduleNamed(newName.text.trim()); newName.text = "" }
        }
    }
    Row {
        visible: root.have
        spacing: 8
        Button {
            objectName: "schedRename"
            text: qsTr("Rename")
            enabled: newName.text.trim().length > 0
            ToolTip.visible: hovered && !enabled
            ToolTip.text: qsTr("Type the new name in the name field first.")
            onClicked: { root.model.renameCurrent(newName.text.trim()); newName.text = "" }
        }
        Button { objectName: "schedDuplicate"; text: qsTr("Duplicate"); onClicked: root.model.duplicateCurrent() }
        Button {
            objectName: "schedMakeDefault"
            text: qsTr("Make default")
            enabled: root.have && !root.cur.isDefault
            ToolTip.visible: hovered && !enabled
            ToolTip.text: qsTr("This is already your default schedule.")
            onClicked: root.model.makeCurrentDefault()
        }
        Button { objectName: "schedDelete"; text: qsTr("Delete"); onClicked: root.confirm("schedule", "", qsTr("Delete schedule?"), qsTr("\u201C%1\u201D and its hours are removed.").arg(root.cur.name), qsTr("Delete")) }
    }
    PgText {
        objectName: "schedSaveNote"
        text: root.model.saveNote; size: 13; weight: 400
        rgb: root.model.saveNote === qsTr("Fix the times in red to save.") || root.model.saveNote === qsTr("Not saved") ? 0xC22826 : 0x6E7680
    }
    PgText {
        visible: !root.have
        text: qsTr("You have no availability schedule yet. Name one above to set your weekly hours.")
        size: 14; weight: 400; rgb: 0x6E7680
    }
    Row {
        visible: root.have
        spacing: 8
        PgText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Time zone"); size: 14; weight: 600; rgb: 0x16141F }
        PgCombo {
            objectName: "schedZone"
            width: 240
            model: root.model.zones
            currentIndex: root.have ? root.cur.zoneIndex : -1
            onActivated: i => root.model.setTimezone(root.model.zones[i])
        }
    }
    PgText {
        visible: root.have
        text: qsTr("Active on") + " \u00B7 " + (root.have ? root.cur.activeOn : 0) + " " + qsTr("booking pages")
        size: 16; weight: 600; rgb: 0x16141F
    }
    PgText {
        visible: root.have && root.model.pages.filter(p => p.hostId === root.model.userId).length === 0
        text: qsTr("None of your booking pages can use these hours yet.")
        size: 13; weight: 400; rgb: 0x6E7680
    }
    Repeater {
        model: root.have ? root.model.pages.filter(p => p.hostId === root.model.userId) : []
        delegate: Row {
            required property var modelData
            spacing: 6
            CheckBox {
                objectName: "schedActiveOn:" + modelData.slug
                checked: root.cur.pageIds.indexOf(modelData.id) >= 0
                onToggled: root.model.setPageOnCurrent(modelData.id, checked)
                Accessible.name: modelData.title
            }
            PgText { topPadding: 8; text: modelData.title; size: 13; weight: 400; rgb: 0x16141F }
        }
    }
    PgText { visible: root.have; text: qsTr("Weekly hours"); size: 16; weight: 600; rgb: 0x16141F }
    Repeater {
        model: root.have ? root.cur.days : []
        delegate: Row {
            id: day
            required property var modelData
            required property int index
            objectName: "schedDay" + index
            spacing: 12
            PgText { width: 48; topPadding: 8; text: day.modelData.name; size: 14; weight: 600; rgb: 0x16141F }
            Column {
                spacing: 4
                PgText {
                    visible: day.modelData.ranges.length === 0
                    topPadding: 8
                    text: qsTr("Unavailable"); size: 14; weight: 400; rgb: 0x6E7680
                }
                Repeater {
                    model: day.modelData.ranges
                    delegate: PgSchedRangeRow {
                        required property var modelData
                        required property int index
                        model: root.model
                        from: modelData.from
                        to: modelData.to
                        bad: day.modelData.error.length > 0
                        onPicked: (f, t) => root.model.setRange(day.index, index, f, t)
                        onRemoved: root.model.removeRange(day.index, index)
                    }
                }
                PgText {
                    visible: day.modelData.error.length > 0
                    text: day.modelData.error; size: 13; weight: 400; rgb: 0xC22826
                }
            }
            PgSchedIconButton { symbol: "plus"; tip: qsTr("Add times"); onClicked: root.model.addRange(day.index) }
        }
    }
    PgText { visible: root.have; topPadding: 12; text: qsTr("Date-specific hours"); size: 16; weight: 600; rgb: 0x16141F }
    Row {
        visible: root.have
        spacing: 8
        TextField {
            id: date
            objectName: "schedOverrideDate"
            width: 160
            placeholderText: "yyyy-mm-dd"
            validator: RegularExpressionValidator { regularExpression: /\d{4}-\d{2}-\d{2}/ }
        }
        Button {
            objectName: "schedAddOverride"
            text: qsTr("Add a date")
            enabled: date.acceptableInput
            onClicked: { root.model.addOverride(date.text); date.text = "" }
        }
    }
    Repeater {
        model: root.have ? root.cur.overrides : []
        delegate: Row {
            id: ov
            required property var modelData
            required property int index
            objectName: "schedOverride"
            spacing: 12
            PgText { width: 140; topPadding: 8; text: ov.modelData.label; size: 14; weight: 600; rgb: 0x16141F }
            CheckBox {
                checked: ov.modelData.unavailable
                onToggled: root.model.setOverrideUnavailable(ov.index, checked)
                Accessible.name: qsTr("Unavailable")
            }
            PgText { topPadding: 8; text: qsTr("Unavailable"); size: 13; weight: 400; rgb: 0x16141F }
            Repeater {
                model: ov.modelData.ranges.slice(0, 1)
                delegate: PgSchedRangeRow {
                    required property var modelData
                    model: root.model
                    from: modelData.from
                    to: modelData.to
                    bad: ov.modelData.error.length > 0
                    onPicked: (f, t) => root.model.setOverrideRange(ov.index, f, t)
                    onRemoved: root.model.removeOverride(ov.index)
                }
            }
            PgSchedIconButton { symbol: "trash"; tip: qsTr("Remove this date"); onClicked: root.model.removeOverride(ov.index) }
        }
    }
}
