import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Scheduler

// The Scheduler page: the left column with the tabs and the member's own booking page, the
// notice bar and the current tab on the right, the set-up pill, and the one dialog shown.
Rectangle {
    id: root
    property var model: PgSchedModel
    // -2: no dialog; -1: a new booking page; 0 or more: that page.
    property int sheet: -2
    // The one confirmation shown: what it does ("cancel" an event, "delete" a page) and to what.
    property string confirmKind: ""
    property string confirmId: ""
    property string confirmTitle: ""
    property string confirmText: ""
    property string confirmPrimary: ""
    // The one text question shown: what the answer is for ("create", "rename"), and its words.
    property string askKind: ""
    property string askTitle: ""
    property string askLabel: ""
    property string askPrimary: ""
    function askText(kind, title, label, initial, primary) {
        askTitle = title; askLabel = label; askPrimary = primary; askField.text = initial; askKind = kind
    }
    function ask(kind, id, title, text, primary) {
        confirmId = id; confirmTitle = title; confirmText = text; confirmPrimary = primary; confirmKind = kind
    }
    readonly property var mine: { root.model.pages; return root.model.minePage() }

    color: TdxRoles.panelFill
    Component.onCompleted: model.onShow()

    Row {
        anchors.fill: parent
        Column {
            id: left
            width: 279
            height: parent.height
            Item {
                width: parent.width
                height: 64
                PgText {
                    x: 20.7
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Scheduler"); size: 16; weight: 700; color: TdxRoles.pageInk
                }
                PgFlatStyle {
                    objectName: "schedCreate"
                    visible: root.model.isAdmin
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32; height: 32; radius: 16; fill: TdxTheme.violet
                    Accessible.name: qsTr("Create")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Create")
                    contentItem: Item { ShSymbol { anchors.centerIn: parent; name: "plus"; size: 14; color: "white" } }
                    onClicked: root.sheet = -1
                }
            }
            Repeater {
                model: [qsTr("Booking pages"), qsTr("Scheduled events"), qsTr("Availability")]
                delegate: PgFlatStyle {
                    required property int index
                    required property string modelData
                    objectName: "schedNav" + index
                    x: 12
                    width: 255; height: 32; radius: 8
                    // The accent's pale fill and ink have dark partners of their own.
                    fill: root.model.tab === index ? TdxRoles.pageLilacFill : "transparent"
                    contentItem: Text {
                        leftPadding: 8.7
                        verticalAlignment: Text.AlignVCenter
                        text: parent.modelData
                        font: PgLook.font(14, 400)
                        color: root.model.tab === parent.index ? TdxRoles.pageVioletInk : TdxRoles.pageInk
                    }
                    onClicked: root.model.showTab(index)
                }
            }
            Item {
                width: parent.width
                height: left.height - y
                Column {
                    objectName: "schedFooter"
                    visible: root.mine.bookingUrl !== undefined
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 14
                    x: 12
                    width: parent.width - 24
                    spacing: 4
                    Rectangle { width: parent.width; height: 1; color: TdxRoles.pageLine }
                    PgText {
                        leftPadding: 8.7
                        width: parent.width
                        elide: Text.ElideRight
                        text: root.mine.owner || ""; size: 14; weight: 600; color: TdxRoles.pageInk
                    }
                    Row {
                        spacing: 4
                        PgFlatStyle {
                            height: 32; radius: 8; fill: "transparent"
                            Accessible.name: qsTr("Open your booking page")
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Open your booking page")
                            contentItem: PgText {
                                leftPadding: 8.7; rightPadding: 8
                                verticalAlignment: Text.AlignVCenter
                                text: qsTr("Public page"); size: 14; weight: 400; color: TdxRoles.pageMutedInk
                            }
                            onClicked: root.model.openPage(root.mine.bookingUrl)
                        }
                        PgFlatStyle {
                            width: 32; height: 32; radius: 8; fill: "transparent"
                            Accessible.name: qsTr("Copy link")
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Copy link")
                            contentItem: Item { ShSymbol { anchors.centerIn: parent; name: "doc.on.doc"; size: 14; color: TdxRoles.pageMutedInk } }
                            onClicked: root.model.copyLink(root.mine.bookingUrl)
                        }
                    }
                }
            }
        }
        Rectangle { width: 1; height: parent.height; color: TdxRoles.pageLine }
        Item {
            width: parent.width - left.width - 1
            height: parent.height
            Column {
                anchors.fill: parent
                Rectangle {
                    objectName: "schedInfoBar"
                    visible: root.model.infoOpen
                    x: 24
                    width: parent.width - 48
                    height: visible ? 44 : 0
                    radius: 4
                    color: root.model.infoError ? TdxRoles.schedOffFill : TdxRoles.schedOnFill
                    PgText {
                        objectName: "schedInfoText"
                        x: 12
                        width: parent.width - 56
                        anchors.verticalCenter: parent.verticalCenter
                        wrapMode: Text.Wrap
                        text: root.model.infoMsg; size: 14; weight: 400; color: TdxRoles.pageInk
                    }
                    PgFlatStyle {
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 28; height: 28; radius: 4; fill: "transparent"
                        Accessible.name: qsTr("Close")
                        contentItem: Item { ShSymbol { anchors.centerIn: parent; name: "xmark"; size: 12; color: TdxRoles.pageMutedInk } }
                        onClicked: root.model.infoOpen = false
                    }
                }
                ScrollView {
                    id: scroller
                    objectName: "schedScroll"
                    width: parent.width
                    height: parent.height - y
                    contentWidth: availableWidth
                    // The tabs only grow down: a sideways bar would lie over the last line, and
                    // take its clicks even while faded out.
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                    contentHeight: tabLoader.implicitHeight + 24
                    // The wheel stops at the ends: a page bouncing back there would take the next
                    // click to stop it.
                    Binding { target: scroller.contentItem; property: "boundsBehavior"; value: Flickable.StopAtBounds }
                    // A click on the tab's empty space gives it the keyboard, which then scrolls it.
                    TapHandler { onTapped: scroller.forceActiveFocus() }
                    Keys.onPressed: event => {
                        const f = scroller.contentItem
                        const last = Math.max(0, f.contentHeight - f.height)
                        const y = f.contentY
                        const to = event.key === Qt.Key_Down ? y + 40 : event.key === Qt.Key_Up ? y - 40
                                 : event.key === Qt.Key_PageDown ? y + f.height - 40 : event.key === Qt.Key_PageUp ? y - f.height + 40
                                 : event.key === Qt.Key_End ? last : event.key === Qt.Key_Home ? 0 : NaN
                        if (isNaN(to))
                            return
                        f.contentY = Math.min(last, Math.max(0, to))
                        event.accepted = true
                    }
                    Loader {
                        id: tabLoader
                        objectName: "schedTab"
                        x: 24
                        width: parent.width - 48
                        // The availability tab shows its own spinner and load error.
                        sourceComponent: !root.model.loaded && root.model.tab !== 2 ? loading
                                         : root.model.tab === 0 ? pagesTab : root.model.tab === 1 ? eventsTab : availTab
                    }
                }
            }
            PgFlatStyle {
                objectName: "schedPill"
                visible: root.model.loaded && root.model.stepsDone <= 4
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 28
                anchors.bottomMargin: 20
                height: 35; radius: 17.5; fill: TdxRoles.schedCardFill
                contentItem: PgText {
                    leftPadding: 14; rightPadding: 16
                    verticalAlignment: Text.AlignVCenter
                    text: qsTr("Get booked faster") + "  " + root.model.stepsDone + "/5"
                    size: 14; weight: 400; color: TdxRoles.pageInk
                }
                onClicked: checklist.open()
                Popup {
                    id: checklist
                    objectName: "schedChecklist"
                    y: -height - 8
                    x: parent.width - width
                    padding: 16
                    background: Rectangle { color: TdxRoles.panelFill; radius: 8; border.color: TdxRoles.pageLine }
                    contentItem: Column {
                        width: 330
                        spacing: 8
                        PgText { text: qsTr("Get booked faster"); size: 16; weight: 600; color: TdxRoles.pageInk }
                        PgText { text: root.model.stepsDone + qsTr(" of 5 steps done"); size: 13; weight: 400; color: TdxRoles.pageHintInk }
                        Repeater {
                            model: { root.model.stepsDone; root.model.pages; return root.model.checklist() }
                            delegate: Row {
                                required property var modelData
                                width: 330
                                spacing: 10
                                ShSymbol {
                                    name: modelData.done ? "checkmark.circle" : "circle"
                                    size: 16
                                    color: modelData.done ? TdxRoles.pageViolet : TdxRoles.pickedEdge
                                }
                                Column {
                                    width: 330 - 26 - action.width - 10
                                    PgText {
                                        width: parent.width; wrapMode: Text.Wrap
                                        text: modelData.title; size: 14; weight: 600
                                        color: modelData.done ? TdxRoles.pageHintInk : TdxRoles.pageInk
                                    }
                                    PgText {
                                        visible: !modelData.done
                                        width: parent.width; wrapMode: Text.Wrap
                                        text: modelData.subtitle; size: 12; weight: 400; color: TdxRoles.pageHintInk
                                    }
                                }
                                PgFlatStyle {
                                    id: action
                                    objectName: "schedStep:" + modelData.action
                                    visible: !modelData.done && modelData.label.length > 0
                                    radius: 4; fill: "transparent"
                                    contentItem: PgText { text: modelData.label; size: 13; weight: 400; color: TdxRoles.schedVioletFixed }
                                    onClicked: {
                                        // The list closes before its step runs.
                                        checklist.close()
                                        if (modelData.action === "hours") root.model.showTab(2)
                                        else if (modelData.action === "page") root.sheet = -1
                                        else if (modelData.action === "copy") root.model.copyLink(root.model.checklistUrl)
                                        else if (modelData.action === "preview") root.model.openPage(root.model.checklistUrl)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component { id: loading; PgText { topPadding: 24; text: qsTr("Loading\u2026"); size: 14; weight: 400; color: TdxRoles.pageHintInk } }
    Component {
        id: pagesTab
        PgSchedPagesTab { model: root.model; onOpenPage: index => root.sheet = index; onConfirm: (kind, id, title, text, primary) => root.ask(kind, id, title, text, primary) }
    }
    Component { id: eventsTab; PgSchedEventsTab { model: root.model; onConfirm: (kind, id, title, text, primary) => root.ask(kind, id, title, text, primary) } }
    Component {
        id: availTab
        PgSchedAvailabilityTab {
            model: root.model
            onConfirm: (kind, id, title, text, primary) => root.ask(kind, id, title, text, primary)
            onAskText: (kind, title, label, initial, primary) => root.askText(kind, title, label, initial, primary)
        }
    }

    Popup {
        objectName: "schedSheet"
        visible: root.sheet > -2
        modal: true
        anchors.centerIn: parent
        padding: 0
        closePolicy: Popup.CloseOnEscape
        onClosed: root.sheet = -2
        background: Rectangle { color: TdxRoles.panelFill; radius: 8 }
        contentItem: Loader {
            active: root.sheet > -2
            sourceComponent: PgSchedPageDialog {
                model: root.model
                pageIndex: root.sheet
                onDone: root.sheet = -2
            }
        }
    }

    Popup {
        objectName: "schedConfirm"
        visible: root.confirmKind.length > 0
        modal: true
        anchors.centerIn: parent
        padding: 24
        closePolicy: Popup.CloseOnEscape
        onClosed: root.confirmKind = ""
        background: Rectangle { color: TdxRoles.panelFill; radius: 8 }
        contentItem: Column {
            spacing: 14
            PgText { text: root.confirmTitle; size: 20; weight: 600; color: TdxRoles.pageInk }
            PgText { width: 420; wrapMode: Text.Wrap; text: root.confirmText; size: 14; weight: 400; color: TdxRoles.pageInk }
            PgSchedDialogButtons {
                yesName: "schedConfirmYes"
                primary: root.confirmPrimary
                onYes: {
                    // The dialog closes before its action runs.
                    const kind = root.confirmKind
                    root.confirmKind = ""
                    if (kind === "cancel")
                        root.model.cancelBookingId(root.confirmId)
                    else if (kind === "delete")
                        root.model.removePage(root.confirmId)
                    else if (kind === "schedule")
                        root.model.deleteCurrent()
                }
                onNo: root.confirmKind = ""
            }
        }
    }

    // The one-line question: a new schedule's name or the shown one's new name.
    Popup {
        id: askPop
        objectName: "schedAsk"
        visible: root.askKind.length > 0
        modal: true
        anchors.centerIn: parent
        padding: 24
        closePolicy: Popup.CloseOnEscape
        onOpened: askField.forceActiveFocus()
        onClosed: root.askKind = ""
        background: Rectangle { color: TdxRoles.panelFill; radius: 8 }
        // Only spaces are trimmed; a blank answer keeps the dialog open.
        function submit() {
            const text = askField.text.replace(/^ +| +$/g, "")
            if (text.length === 0)
                return
            const kind = root.askKind
            root.askKind = ""
            if (kind === "create")
                root.model.createScheduleNamed(text)
            else if (kind === "rename")
                root.model.renameCurrent(text)
        }
        contentItem: Column {
            spacing: 14
            PgText { text: root.askTitle; size: 20; weight: 600; color: TdxRoles.pageInk }
            Column {
                width: 360
                spacing: 6
                PgText { text: root.askLabel; size: 13; weight: 600; color: TdxRoles.pageMutedInk }
                PgSchedField {
                    id: askField
                    objectName: "schedAskField"
                    width: parent.width
                    maximumLength: 60
                    onAccepted: askPop.submit()
                }
            }
            PgSchedDialogButtons {
                yesName: "schedAskYes"
                primary: root.askPrimary
                onYes: askPop.submit()
                onNo: root.askKind = ""
            }
        }
    }
}
