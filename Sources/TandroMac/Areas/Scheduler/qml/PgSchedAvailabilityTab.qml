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
    // One line of text asked for; `kind` ("create", "rename") says what the answer is for.
    signal askText(string kind, string title, string label, string initial, string primary)
    readonly property var cur: model.current
    readonly property bool have: model.loaded && cur.valid
    // The weekday whose copy popover is open (-1: none) and the days ticked in it.
    property int copyDay: -1
    property var copyChecks: [false, false, false, false, false, false, false]

    spacing: 12
    // Header, the load's failure, and the choice of schedule with its hint.
    Column {
        spacing: 0
        Item {
            width: 592
            height: heading.height
            PgText { id: heading; objectName: "schedAvailTitle"; topPadding: 18; text: qsTr("Availability"); size: 20; weight: 600; color: TdxRoles.pageInk }
            PgText {
                objectName: "schedSaveNote"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: Math.min(implicitWidth, 240)
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                text: root.model.saveNote; size: 12; weight: 400
                color: root.model.saveNote === qsTr("Fix the times in red to save.") || root.model.saveNote === qsTr("Not saved") ? TdxRoles.pageAlert : TdxRoles.pageHintInk
            }
        }
        ShSpinner {
            objectName: "schedLoading"
            visible: !root.model.loaded
            y: 24
            width: 16
            height: 16
            ink: TdxRoles.pageHintInk
        }
        // Only a failed load leaves nothing to show; a member with no schedule yet may make one.
        PgText {
            visible: root.model.loaded && !root.have && root.model.loadFailed
            topPadding: 16
            text: qsTr("Your availability could not be loaded. Open the page again to retry.")
            size: 14; weight: 400; color: TdxRoles.pageHintInk
        }
        Column {
            visible: root.have || root.model.loaded && !root.model.loadFailed
            PgText { topPadding: 22; text: qsTr("Set your available hours"); size: 16; weight: 600; color: TdxRoles.pageInk }
            PgText {
                topPadding: 4
                text: qsTr("Select, edit or create a new schedule that you can apply to any booking pages")
                size: 14; weight: 400; color: TdxRoles.pageHintInk
            }
            PgText { topPadding: 20; bottomPadding: 6; text: qsTr("Availability"); size: 14; weight: 600; color: TdxRoles.pageInk }
            Row {
                spacing: 40
                PgFlatStyle {
                    id: pickBox
                    objectName: "schedPick"
                    visible: root.have
                    anchors.verticalCenter: parent.verticalCenter
                    width: 340; height: 32; radius: 8
                    fill: TdxRoles.panelFill
                    leftPadding: 11; rightPadding: 11
                    Accessible.name: root.have ? root.cur.name : ""
                    onClicked: pickMenu.opened ? pickMenu.close() : pickMenu.open()
                    contentItem: Item {
                        Row {
                            id: face
                            anchors.verticalCenter: parent.verticalCenter
                            ShSymbol {
                                visible: root.have && root.cur.isDefault
                                anchors.verticalCenter: parent.verticalCenter
                                name: "star.fill"; size: 14; color: TdxRoles.schedDefaultStar
                            }
                            Item { visible: root.have && root.cur.isDefault; width: 6; height: 1 }
                            // The name gives way, so " (Default)" ends before the chevron.
                            PgText {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, 220, face.parent.width - chevron.width - 8 - (root.have && root.cur.isDefault ? 20 + defaultMark.implicitWidth : 0))
                                elide: Text.ElideRight
                                text: root.have ? root.cur.name : ""; size: 14; weight: 400; color: TdxRoles.pageInk
                            }
                            PgText {
                                id: defaultMark
                                visible: root.have && root.cur.isDefault
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr(" (Default)"); size: 14; weight: 400; color: TdxRoles.pageHintInk
                            }
                        }
                        ShSymbol { id: chevron; objectName: "schedPickChevron"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron.down"; size: 10; color: TdxRoles.pageInk }
                    }
                    ShRoundFill { anchors.fill: parent; radius: 8; color: "transparent"; edge: TdxRoles.pickedEdge; edgeWidth: 1 }
                    Popup {
                        id: pickMenu
                        objectName: "schedPickMenu"
                        // A press on the box itself is its toggle, not a press outside.
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                        // It takes the keyboard while open, so Escape reaches it.
                        focus: true
                        y: parent.height + 4
                        padding: 0
                        background: null
                        PgMenuList {
                            objectName: "schedPickList"
                            implicitWidth: 320
                            icons: false
                            // Choosing one saves what is still pending on the shown schedule first.
                            entries: root.model.schedules.map((s, i) => ({
                                id: i,
                                title: s.name + (s.isDefault ? qsTr(" (Default)") : ""),
                                action: () => root.model.selectSchedule(i)
                            }))
                            onDismiss: pickMenu.close()
                        }
                    }
                }
                PgSchedPrimary {
                    objectName: "schedNewSchedule"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 168
                    plus: true
                    text: qsTr("Create Availability")
                    onClicked: root.askText("create", qsTr("Create Availability"), qsTr("Name"), "", qsTr("Next"))
                }
            }
        }
    }
    PgText { visible: root.have; topPadding: 6; text: qsTr("Active on"); size: 14; weight: 600; color: TdxRoles.pageInk }
    PgSchedButton {
        objectName: "schedActiveOn"
        visible: root.have
        width: 180
        text: root.have ? root.cur.activeLabel : ""
        // The ticks start from the model each time; only Apply sends them.
        onClicked: {
            if (activePop.opened) {
                activePop.close()
                return
            }
            const ticks = {}
            for (const p of root.model.activeChoices())
                ticks[p.id] = p.on
            activePop.ticks = ticks
            activePop.open()
        }
        Popup {
            id: activePop
            objectName: "schedActivePopover"
            property var ticks: ({})
            readonly property var choices: { root.model.pages; root.cur; return root.model.activeChoices() }
            y: parent.height + 6
            topPadding: 8
            leftPadding: 14
            rightPadding: 14
            bottomPadding: 10
            background: ShRoundFill { radius: 8; color: TdxRoles.panelFill; edge: TdxRoles.pageLine; edgeWidth: 1 }
            contentItem: Column {
                width: Math.max(260, implicitWidth)
                spacing: 2
                PgText { text: qsTr("Use these hours on"); size: 13; weight: 600; color: TdxRoles.pageMutedInk }
                Repeater {
                    model: activePop.choices
                    delegate: PgSchedCheck {
                        required property var modelData
                        objectName: "schedActiveTick:" + modelData.title
                        text: modelData.title
                        on: activePop.ticks[modelData.id] === true
                        onFlipped: on => {
                            const next = Object.assign({}, activePop.ticks)
                            next[modelData.id] = on
                            activePop.ticks = next
                        }
                    }
                }
                PgText {
                    visible: activePop.choices.length === 0
                    topPadding: 6
                    text: qsTr("You have no booking pages yet."); size: 13; weight: 400; color: TdxRoles.pageHintInk
                }
                Item {
                    visible: activePop.choices.length > 0
                    width: parent.width
                    height: apply.height + 8
                    PgSchedPrimary {
                        id: apply
                        objectName: "schedActiveApply"
                        y: 8
                        anchors.right: parent.right
                        text: qsTr("Apply")
                        onClicked: {
                            activePop.close()
                            root.model.applyActiveOn(activePop.choices.filter(p => activePop.ticks[p.id] === true).map(p => p.id))
                        }
                    }
                }
            }
        }
    }
    // Each weekday's rows under a column header, in an outlined card.
    Item {
        objectName: "schedHoursCard"
        visible: root.have
        width: 568
        height: card.height
        ShRoundFill { anchors.fill: parent; radius: 8; color: "transparent"; edge: TdxRoles.schedCardEdge; edgeWidth: 1 }
        Column {
            id: card
            width: parent.width
            topPadding: 26
            leftPadding: 40
            bottomPadding: 26
            rightPadding: 24
            PgText { text: qsTr("Available Hours"); size: 15; weight: 600; color: TdxRoles.pageInk }
            Row {
                objectName: "schedHoursHeader"
                topPadding: 16
                bottomPadding: 4
                PgText { width: 135; text: qsTr("Day"); size: 14; weight: 600; color: TdxRoles.pageHintInk }
                PgText { width: 134; text: qsTr("Start time"); size: 14; weight: 600; color: TdxRoles.pageHintInk }
                PgText { width: 108; text: qsTr("End time"); size: 14; weight: 600; color: TdxRoles.pageHintInk }
            }
            Repeater {
                model: root.have ? root.cur.days : []
                delegate: Column {
                    id: day
                    required property var modelData
                    required property int index
                    readonly property bool on: modelData.ranges.length > 0
                    objectName: "schedDay" + index
                    Repeater {
                        // A day off shows the usual hours greyed: what ticking it brings.
                        model: day.on ? day.modelData.ranges : [{ from: 540, to: 1020 }]
                        delegate: Row {
                            id: span
                            required property var modelData
                            required property int index
                            height: 48
                            Item {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 135
                                height: 32
                                PgSchedCheck {
                                    objectName: "schedDayOn"
                                    visible: span.index === 0
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: day.modelData.name
                                    textSize: 14
                                    on: day.on
                                    onFlipped: on => root.model.setDayOn(day.index, on)
                                }
                            }
                            PgSchedTimeBox {
                                objectName: "schedFrom"
                                anchors.verticalCenter: parent.verticalCenter
                                sched: root.model
                                end: false
                                minutes: span.modelData.from
                                enabled: day.on
                                onPick: t => root.model.setRange(day.index, span.index, t, span.modelData.to)
                            }
                            PgText {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 26
                                horizontalAlignment: Text.AlignHCenter
                                text: "\u2192"; size: 14; weight: 400
                                color: day.on ? TdxRoles.pageHintInk : TdxRoles.schedOffMark
                            }
                            PgSchedTimeBox {
                                objectName: "schedTo"
                                anchors.verticalCenter: parent.verticalCenter
                                sched: root.model
                                end: true
                                minutes: span.modelData.to
                                enabled: day.on
                                onPick: t => root.model.setRange(day.index, span.index, span.modelData.from, t)
                            }
                            Item { width: 41; height: 1 }
                            PgSchedIconButton {
                                visible: day.on && span.index > 0
                                anchors.verticalCenter: parent.verticalCenter
                                width: 34
                                symbol: "trash"
                                tip: qsTr("Remove this time range")
                                onClicked: root.model.removeRange(day.index, span.index)
                            }
                            PgSchedIconButton {
                                objectName: "schedAddRange"
                                visible: day.on && span.index === 0
                                anchors.verticalCenter: parent.verticalCenter
                                width: 34
                                symbol: "plus"
                                tip: qsTr("Add another time range")
                                onClicked: root.model.addRange(day.index)
                            }
                            PgSchedIconButton {
                                objectName: "schedCopyHours"
                                visible: day.on && span.index === 0
                                anchors.verticalCenter: parent.verticalCenter
                                width: 34
                                symbol: "doc.on.doc"
                                tip: qsTr("Apply hours to other days")
                                onClicked: {
                                    const ticks = [false, false, false, false, false, false, false]
                                    ticks[day.index] = true
                                    root.copyChecks = ticks
                                    root.copyDay = day.index
                                    copyPop.open()
                                }
                                Popup {
                                    id: copyPop
                                    objectName: "schedCopyPopover"
                                    onClosed: if (root.copyDay === day.index) root.copyDay = -1
                                    y: parent.height + 6
                                    margins: 8
                                    topPadding: 8
                                    leftPadding: 14
                                    rightPadding: 14
                                    bottomPadding: 10
                                    background: ShRoundFill { radius: 8; color: TdxRoles.panelFill; edge: TdxRoles.pageLine; edgeWidth: 1 }
                                    contentItem: Column {
                                        width: Math.max(200, implicitWidth)
                                        spacing: 2
                                        PgText { text: qsTr("Apply hours to"); size: 13; weight: 600; color: TdxRoles.pageMutedInk }
                                        Repeater {
                                            model: root.have ? root.cur.days : []
                                            delegate: PgSchedCheck {
                                                required property var modelData
                                                required property int index
                                                objectName: "schedCopyTick" + index
                                                text: modelData.name
                                                enabled: index !== day.index
                                                on: root.copyChecks[index] === true
                                                onFlipped: on => {
                                                    const next = root.copyChecks.slice()
                                                    next[index] = on
                                                    root.copyChecks = next
                                                }
                                            }
                                        }
                                        Row {
                                            topPadding: 8
                                            spacing: 8
                                            anchors.right: parent.right
                                            PgSchedButton {
                                                objectName: "schedCopyAll"
                                                text: qsTr("Apply to all")
                                                onClicked: {
                                                    copyPop.close()
                                                    root.model.copyHours(day.index, [true, true, true, true, true, true, true])
                                                }
                                            }
                                            PgSchedPrimary {
                                                objectName: "schedCopyApply"
                                                text: qsTr("Apply")
                                                onClicked: {
                                                    const ticks = root.copyChecks
                                                    copyPop.close()
                                                    root.model.copyHours(day.index, ticks)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    // Under the time boxes.
                    PgText {
                        visible: day.modelData.error.length > 0
                        leftPadding: 135
                        bottomPadding: 4
                        text: day.modelData.error; size: 12; weight: 400; color: TdxRoles.pageAlert
                    }
                }
            }
        }
    }
    PgText { visible: root.have; topPadding: 28; text: qsTr("Timezone"); size: 14; weight: 600; color: TdxRoles.pageInk }
    PgCombo {
        objectName: "schedZone"
        visible: root.have
        width: 340
        model: root.have ? root.cur.zoneList : []
        currentIndex: root.have ? root.cur.zoneIndex : -1
        onActivated: i => root.model.setTimezone(root.cur.zoneList[i])
    }
    PgText { visible: root.have; topPadding: 12; text: qsTr("Date-specific hours"); size: 16; weight: 600; color: TdxRoles.pageInk }
    PgText {
        visible: root.have
        text: qsTr("Adjust hours for specific days, or mark a day unavailable.")
        size: 14; weight: 400; color: TdxRoles.pageHintInk
    }
    Repeater {
        model: root.have ? root.cur.overrides : []
        delegate: Column {
            id: ov
            required property var modelData
            required property int index
            objectName: "schedOverride"
            width: 568
            topPadding: 10
            spacing: 4
            Row {
                width: parent.width
                spacing: 8
                PgText { width: parent.width - off.width - bin.width - 16; anchors.verticalCenter: parent.verticalCenter; text: ov.modelData.label; size: 14; weight: 600; color: TdxRoles.pageInk }
                PgSchedCheck {
                    id: off
                    objectName: "schedOverrideOff"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Unavailable")
                    on: ov.modelData.unavailable
                    onFlipped: on => root.model.setOverrideUnavailable(ov.index, on)
                }
                PgSchedIconButton { id: bin; symbol: "trash"; tip: qsTr("Remove this date"); onClicked: root.model.removeOverride(ov.index) }
            }
            // The same rows as a weekday's, with an empty leading cell and no copy button.
            Repeater {
                model: ov.modelData.ranges
                delegate: Row {
                    id: ovSpan
                    required property var modelData
                    required property int index
                    objectName: "schedOverrideRange" + index
                    height: 48
                    Item { width: 135; height: 32 }
                    PgSchedTimeBox {
                        objectName: "schedOverrideFrom"
                        anchors.verticalCenter: parent.verticalCenter
                        sched: root.model
                        end: false
                        minutes: ovSpan.modelData.from
                        onPick: t => root.model.setOverrideRangeAt(ov.index, ovSpan.index, t, ovSpan.modelData.to)
                    }
                    PgText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        horizontalAlignment: Text.AlignHCenter
                        text: "\u2192"; size: 14; weight: 400
                        color: TdxRoles.pageHintInk
                    }
                    PgSchedTimeBox {
                        objectName: "schedOverrideTo"
                        anchors.verticalCenter: parent.verticalCenter
                        sched: root.model
                        end: true
                        minutes: ovSpan.modelData.to
                        onPick: t => root.model.setOverrideRangeAt(ov.index, ovSpan.index, ovSpan.modelData.from, t)
                    }
                    Item { width: 41; height: 1 }
                    PgSchedIconButton {
                        objectName: "schedOverrideRemove"
                        visible: ovSpan.index > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: 34
                        symbol: "trash"
                        tip: qsTr("Remove this time range")
                        onClicked: root.model.removeOverrideRange(ov.index, ovSpan.index)
                    }
                    PgSchedIconButton {
                        objectName: "schedOverrideAdd"
                        visible: ovSpan.index === 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: 34
                        symbol: "plus"
                        tip: qsTr("Add another time range")
                        onClicked: root.model.addOverrideRange(ov.index)
                    }
                }
            }
            PgText {
                visible: ov.modelData.error.length > 0
                text: ov.modelData.error; size: 13; weight: 400; color: TdxRoles.pageAlert
            }
        }
    }
    PgSchedButton {
        id: addDate
        objectName: "schedAddOverride"
        visible: root.have
        symbol: "plus"
        text: qsTr("Add")
        onClicked: datePop.opened ? datePop.close() : datePop.open()
        Popup {
            id: datePop
            objectName: "schedDatePopover"
            y: -height - 6
            padding: 12
            background: ShRoundFill { radius: 8; color: TdxRoles.panelFill; edge: TdxRoles.pageLine; edgeWidth: 1 }
            // Days before today cannot be picked; the month shown starts at today's.
            readonly property date today: new Date()
            contentItem: PgMiniMonth {
                objectName: "schedDateMonth"
                calY: datePop.today.getFullYear()
                calM: datePop.today.getMonth() + 1
                selY: 0
                selM: 0
                selD: 0
                minDate: datePop.today
                onPick: (y, m, d) => { datePop.close(); root.model.addOverrideDay(y, m, d) }
            }
        }
    }
    Row {
        visible: root.have
        topPadding: 32
        spacing: 20
        PgSchedLink {
            objectName: "schedRename"
            text: qsTr("Edit name")
            onClicked: root.askText("rename", qsTr("Edit name"), qsTr("Name"), root.cur.name, qsTr("Save"))
        }
        PgSchedLink { objectName: "schedDuplicate"; text: qsTr("Duplicate"); onClicked: root.model.duplicateCurrent() }
        // The default can neither be made default again nor deleted: both are offered on others.
        PgSchedLink {
            objectName: "schedMakeDefault"
            visible: root.have && !root.cur.isDefault
            text: qsTr("Set as default")
            onClicked: root.model.makeCurrentDefault()
        }
        PgSchedLink {
            objectName: "schedDelete"
            visible: root.have && !root.cur.isDefault
            danger: true
            text: qsTr("Delete")
            onClicked: root.confirm("schedule", "", qsTr("Delete schedule?"),
                                    qsTr("\u201C%1\u201D will be deleted. Booking pages that use it switch to your default schedule.").arg(root.cur.name),
                                    qsTr("Delete"))
        }
    }
}
