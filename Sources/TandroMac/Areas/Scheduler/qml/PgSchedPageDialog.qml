import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// Creating or editing a booking page: title, link (new pages), length, description and the
// schedule whose hours it offers. It closes once the service accepted the page.
Column {
    id: root
    objectName: "schedPageDialog"
    required property var model
    required property int pageIndex
    signal done()
    readonly property bool isNew: pageIndex < 0 || pageIndex >= model.pages.length
    readonly property var page: isNew ? ({}) : model.pages[pageIndex]
    readonly property var durs: [15, 30, 45, 60]
    property bool slugTouched: false
    property string err: ""
    property bool busy: false
    property var hostIds: [root.model.userId]
    property var hostNames: [root.model.meName.length > 0 ? root.model.meName + qsTr(" (you)") : qsTr("You")]

    padding: 24
    spacing: 14
    width: 460
    Component.onCompleted: {
        if (!isNew) {
            title.text = page.title
            desc.text = page.description
            const k = durs.indexOf(page.durationMin)
            dur.currentIndex = k >= 0 ? k : 1
        }
        let pick = 0
        for (let i = 0; i < model.schedules.length; ++i) {
            if (isNew ? model.schedules[i].isDefault : model.schedules[i].id === page.availabilityId)
                pick = i
        }
        schedule.currentIndex = model.schedules.length > 0 ? pick : -1
        if (isNew && model.isAdmin)
            model.askHosts()
    }
    Connections {
        target: root.model
        function onPageSaved(error) {
            root.busy = false
            root.err = error
            if (error.length === 0)
                root.done()
        }
        function onHostsLoaded(ids, names) {
            root.hostIds = ids
            root.hostNames = names
        }
    }

    PgText { text: root.isNew ? qsTr("Create booking page") : qsTr("Edit booking page"); size: 20; weight: 600; color: TdxRoles.pageInk }
    PgText { text: qsTr("Title"); size: 13; weight: 600; color: TdxRoles.pageMutedInk }
    PgSchedField {
        id: title
        objectName: "schedPageTitle"
        width: 412
        placeholderText: qsTr("Free trial class")
        onTextEdited: if (root.isNew && !root.slugTouched) slug.text = root.model.slugFor(text)
    }
    PgText { visible: root.isNew; text: qsTr("Booking link"); size: 13; weight: 600; color: TdxRoles.pageMutedInk }
    Row {
        visible: root.isNew
        spacing: 4
        PgText {
            id: prefix
            objectName: "schedPagePrefix"
            anchors.verticalCenter: parent.verticalCenter
            text: root.model.bookPrefix()
            size: 14; weight: 400; color: TdxRoles.pageMutedInk
        }
        PgSchedField {
            id: slug
            objectName: "schedPageSlug"
            width: 412 - prefix.width - 4
            placeholderText: qsTr("free-trial")
            onTextEdited: root.slugTouched = text !== root.model.slugFor(title.text)
        }
    }
    PgText { text: qsTr("Duration"); size: 13; weight: 600; color: TdxRoles.pageMutedInk }
    PgCombo { id: dur; width: 160; model: root.durs.map(d => d + " " + qsTr("min")); currentIndex: 1 }
    PgText { text: qsTr("Description (optional)"); size: 13; weight: 600; color: TdxRoles.pageMutedInk }
    TextArea {
        id: desc
        width: 412
        height: 72
        wrapMode: TextEdit.Wrap
        font: PgLook.font(14, 400)
        color: TdxRoles.pageInk
        selectionColor: TdxRoles.textSelection
        selectedTextColor: TdxRoles.pageInk
        background: ShRoundFill {
            radius: 6
            color: TdxRoles.panelFill
            edge: desc.activeFocus ? TdxRoles.pageAccent : TdxRoles.pageLine
            edgeWidth: 1
        }
    }
    PgText { visible: host.visible; text: qsTr("Host teacher"); size: 13; weight: 600; color: TdxRoles.pageMutedInk }
    PgCombo {
        id: host
        objectName: "schedPageHost"
        visible: root.isNew && root.model.isAdmin && root.hostNames.length >= 2
        width: 240
        model: root.hostNames
    }
    PgText { text: qsTr("Availability"); size: 13; weight: 600; color: TdxRoles.pageMutedInk }
    PgCombo {
        id: schedule
        objectName: "schedPageSchedule"
        width: 240
        model: root.model.schedules.map(s => s.name + (s.isDefault ? qsTr(" (Default)") : ""))
        // Another host's page follows that host's own hours.
        visible: host.currentIndex < 1 && root.model.schedules.length > 0
    }
    PgText {
        visible: !schedule.visible
        width: 412
        text: qsTr("The page uses the host teacher's default availability.")
        wrapMode: Text.Wrap; size: 13; weight: 400; color: TdxRoles.pageMutedInk
    }
    PgText {
        objectName: "schedPageError"
        visible: root.err.length > 0
        width: 412; wrapMode: Text.Wrap
        text: root.err; size: 13; weight: 400; color: TdxRoles.pageAlert
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 24
        spacing: 8
        PgSchedPrimary {
            objectName: "schedPageSave"
            radius: 4
            fill: TdxTheme.brand
            width: Math.max(96, implicitWidth)
            text: root.isNew ? qsTr("Create") : qsTr("Save")
            enabled: !root.busy
            onClicked: {
                root.busy = true
                root.model.submitPage(root.pageIndex, title.text, slug.text, root.durs[dur.currentIndex] || 30,
                                      desc.text, schedule.currentIndex, root.isNew ? Math.max(0, host.currentIndex) : 0,
                                      root.hostIds)
            }
        }
        PgSchedButton {
            objectName: "schedPageCancel"
            radius: 4
            width: Math.max(96, implicitWidth)
            height: 32
            text: qsTr("Cancel")
            onClicked: root.done()
        }
    }
}
