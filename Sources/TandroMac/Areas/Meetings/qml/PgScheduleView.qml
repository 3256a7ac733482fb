import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Meetings

// The schedule-meeting form: topic, date and times, the weekly repeat of a new meeting, the
// passcode and the account's meeting rules (read-only), the error line and Save.
Rectangle {
    id: root

    required property var model
    // Which popover is open: 0 none, 1 start date, 2 start time, 3 end time, 4 end date, 5 repeat.
    property int pop: 0

    readonly property color ink: TdxRoles.pageInk
    readonly property color secondary: TdxRoles.pageHintInk
    readonly property color accent: TdxRoles.pageAccent
    readonly property bool waitingRoom: PgWebSettings.user, PgWebSettings.org, PgWebSettings.value("meeting.waitingRoom", true)

    function closePop(n) { if (pop === n) pop = 0 }
    // Scrolls the form so the control that takes the keyboard can be seen.
    function reveal(item) {
        let inside = item
        while (inside && inside !== form)
            inside = inside.parent
        if (!inside)
            return
        const flick = scroll.contentItem
        const top = item.mapToItem(form, 0, 0).y
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 8)
        else if (top + item.height > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, top + item.height - flick.height + 8))
    }
    function revealError() {
        form.forceLayout()
        reveal(errorLine)
    }
    readonly property Item keyboardItem: Window.activeFocusItem
    onKeyboardItemChanged: reveal(keyboardItem)
    function rule(key, fallback) { return PgWebSettings.user, PgWebSettings.org, PgWebSettings.value(key, fallback) }

    implicitWidth: 553
    implicitHeight: model.isEdit ? 380 : 460
    color: TdxRoles.homeCard

    // The popovers leave the keyboard on their pill, so Escape comes here: it closes the open
    // popover first, the form only when none is open.
    Shortcut {
        sequence: "Escape"
        onActivated: root.pop !== 0 ? root.pop = 0 : root.model.close()
    }

    component Label: Text {
        font: TdxTheme.font(13.5)
        color: root.ink
    }
    component OptRow: Text {
        required property string title
        required property bool on
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        topPadding: 2
        bottomPadding: 2
        text: title + (on ? ": On" : ": Off")
        font: TdxTheme.font(13.5)
        color: root.ink
    }

    ScrollView {
        id: scroll
        objectName: "scheduleScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        contentWidth: availableWidth
        clip: true
        // The window keeps its size, so a longer form says it goes on below.
        ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

        Column {
            id: form
            x: 32
            width: scroll.availableWidth - 64
            topPadding: 20
            bottomPadding: 10

            TextField {
                id: topic
                objectName: "topicField"
                width: parent.width
                height: Math.max(43, implicitHeight)
                placeholderText: "Add a topic"
                text: root.model.topic
                onTextEdited: {
                    root.model.topic = text
                    if (text !== root.model.topic)
                        text = root.model.topic
                }
                font: TdxTheme.font(16, Font.Bold)
                color: root.ink
                placeholderTextColor: root.secondary
                topPadding: 10
                leftPadding: 12
                bottomPadding: 8
                rightPadding: 12
                background: ShRoundFill {
                    radius: 10
                    color: TdxRoles.sdHoverFill
                    edge: topic.activeFocus ? root.accent : TdxRoles.sdHoverFill
                    edgeWidth: 1
                }
                Component.onCompleted: {
                    forceActiveFocus()
                    selectAll()
                }
            }

            Item { width: 1; height: 20 }

            Row {
                spacing: 8
                component PickPill: PgSdPill {
                    required property int number
                    onClicked: root.pop = number
                }
                PickPill {
                    id: startDate
                    objectName: "startDatePill"
                    number: 1
                    fixedWidth: 110
                    label: root.model.startDateText
                    Popup {
                        y: parent.height + 4
                        padding: 0
                        visible: root.pop === 1
                        closePolicy: Popup.CloseOnPressOutside
                        onClosed: root.closePop(1)
                        contentItem: PgSdMonth {
                            date: root.model.startDay
                            onPick: (day) => { root.pop = 0; root.model.pickStartDate(day) }
                        }
                    }
                }
                PickPill {
                    objectName: "startTimePill"
                    number: 2
                    fixedWidth: 104
                    label: root.model.startTimeText
                    Popup {
                        y: parent.height + 4
                        padding: 0
                        visible: root.pop === 2
                        closePolicy: Popup.CloseOnPressOutside
                        onClosed: root.closePop(2)
                        contentItem: PgSdTimes {
                            selMin: root.model.startMin
                            model: root.model
                            onPick: (minutes) => { root.pop = 0; root.model.pickStartTime(minutes) }
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u2192"
                    font: TdxTheme.font(14)
                    color: root.ink
                }
                PickPill {
                    objectName: "endTimePill"
                    number: 3
                    fixedWidth: 104
                    label: root.model.endTimeText
                    Popup {
                        y: parent.height + 4
                        padding: 0
                        visible: root.pop === 3
                        closePolicy: Popup.CloseOnPressOutside
                        onClosed: root.closePop(3)
                        contentItem: PgSdTimes {
                            selMin: root.model.endMin
                            model: root.model
                            onPick: (minutes) => { root.pop = 0; root.model.pickEndTime(minutes) }
                        }
                    }
                }
                PickPill {
                    objectName: "endDatePill"
                    number: 4
                    fixedWidth: 110
                    label: root.model.endDateText
                    Popup {
                        y: parent.height + 4
                        padding: 0
                        visible: root.pop === 4
                        closePolicy: Popup.CloseOnPressOutside
                        onClosed: root.closePop(4)
                        contentItem: PgSdMonth {
                            date: root.model.endDay
                            onPick: (day) => { root.pop = 0; root.model.pickEndDate(day) }
                        }
                    }
                }
            }

            Column {
                visible: !root.model.isEdit
                width: parent.width
                topPadding: 16
                Row {
                    spacing: 10
                    Label { anchors.verticalCenter: parent.verticalCenter; text: "Repeat" }
                    PgSdPill {
                        objectName: "repeatPill"
                        minWidth: 118
                        chevron: true
                        label: root.model.repeatMode === 1 ? "Weekly on " + root.model.weekday : "Never"
                        onClicked: root.pop = 5
                        Popup {
                            y: parent.height + 4
                            padding: 0
                            visible: root.pop === 5
                            closePolicy: Popup.CloseOnPressOutside
                            onClosed: root.closePop(5)
                            // The popup sizes itself to its content's implicit size.
                            contentItem: PgMenuList {
                                objectName: "repeatMenu"
                                implicitWidth: 220
                                icons: false
                                entries: [
                                    { id: 0, title: "Never", checked: root.model.repeatMode === 0,
                                      action: function() { root.model.repeatMode = 0 } },
                                    { id: 1, title: "Weekly on " + root.model.weekday, checked: root.model.repeatMode === 1,
                                      action: function() { root.model.repeatMode = 1 } }
                                ]
                                onDismiss: root.closePop(5)
                            }
                        }
                    }
                }
                Row {
                    visible: root.model.repeatMode === 1
                    topPadding: 10
                    spacing: 10
                    Label { anchors.verticalCenter: parent.verticalCenter; text: "Ends after" }
                    ComboBox {
                        objectName: "weeksPicker"
                        width: 84
                        palette.button: TdxRoles.sdControlFill
                        palette.buttonText: root.ink
                        palette.text: root.ink
                        palette.base: TdxRoles.sdControlFill
                        palette.window: TdxRoles.sdControlFill
                        palette.windowText: root.ink
                        palette.mid: TdxRoles.homeButtonEdge
                        palette.dark: TdxRoles.homeButtonEdge
                        palette.light: TdxRoles.sdControlLight
                        model: 23
                        displayText: String(currentIndex + 2)
                        currentIndex: root.model.weeksIndex
                        onActivated: (index) => root.model.weeksIndex = index
                        delegate: ItemDelegate {
                            required property int index
                            width: parent ? parent.width : 84
                            text: String(index + 2)
                        }
                    }
                    Label { anchors.verticalCenter: parent.verticalCenter; text: "occurrences" }
                }
                Text {
                    visible: root.model.repeatMode === 1
                    width: parent.width
                    topPadding: 6
                    wrapMode: Text.Wrap
                    text: "Each week is its own meeting \u2014 edit or delete any one on the Meetings page."
                    font: TdxTheme.font(12)
                    color: root.secondary
                }
            }

            Column {
                visible: root.model.showPass
                width: parent.width
                Text {
                    topPadding: 24
                    bottomPadding: 10
                    text: "Meeting Security"
                    font: TdxTheme.font(14, Font.DemiBold)
                    color: root.ink
                }
                Row {
                    spacing: 12
                    Label { anchors.verticalCenter: parent.verticalCenter; text: "Passcode" }
                    TextField {
                        id: passcode
                        objectName: "passcodeField"
                        width: 118
                        text: root.model.passcode
                        onTextEdited: {
                            root.model.passcode = text
                            if (text !== root.model.passcode)
                                text = root.model.passcode
                        }
                        font: TdxTheme.font(13.5)
                        color: root.ink
                        background: ShRoundFill {
                            radius: 5
                            color: TdxRoles.sdControlFill
                            edge: passcode.activeFocus ? root.accent : TdxRoles.homeButtonEdge
                            edgeWidth: 1
                        }
                    }
                }
                Text {
                    width: parent.width
                    topPadding: 6
                    wrapMode: Text.Wrap
                    text: "Only users who have the invite link or passcode can join the meeting"
                    font: TdxTheme.font(12)
                    color: root.secondary
                }
                Text {
                    topPadding: 24
                    bottomPadding: 8
                    text: "Meeting options"
                    font: TdxTheme.font(14, Font.DemiBold)
                    color: root.ink
                }
                OptRow { title: "Waiting room"; on: root.waitingRoom }
                OptRow {
                    title: "Allow participants to join before host"
                    on: !root.waitingRoom && root.rule("meeting.joinBeforeHost", false)
                }
                OptRow { title: "Mute participants upon entry"; on: root.rule("meeting.muteOnEntry", false) }
                OptRow { title: "Host video"; on: PgWebSettings.hostVideoDefault }
                OptRow { title: "Participant video"; on: root.rule("meeting.participantVideo", false) }
                Text {
                    id: webLink
                    objectName: "webSettingsLink"
                    topPadding: 4
                    text: "Change these in your web settings"
                    font: TdxTheme.font(12.5)
                    color: root.accent
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    Accessible.onPressAction: PgWebSettings.openPortalSettings()
                    Keys.onReturnPressed: PgWebSettings.openPortalSettings()
                    Keys.onEnterPressed: PgWebSettings.openPortalSettings()
                    Keys.onSpacePressed: PgWebSettings.openPortalSettings()
                    TapHandler { onTapped: PgWebSettings.openPortalSettings() }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    PgFocusRing {
                        objectName: "webSettingsFocus"
                        x: -4
                        y: webLink.topPadding - 2
                        width: webLink.implicitWidth + 8
                        height: webLink.implicitHeight - webLink.topPadding + 4
                        radius: 4
                        on: webLink.activeFocus
                    }
                }
            }

            Text {
                id: errorLine
                objectName: "scheduleError"
                // At the foot of a long form: brought into view, so a refused Save is answered
                // where the person looks.
                onVisibleChanged: if (visible) Qt.callLater(root.revealError)
                onTextChanged: if (visible) Qt.callLater(root.revealError)
                visible: root.model.err.length > 0
                width: parent.width
                topPadding: 12
                wrapMode: Text.Wrap
                text: root.model.err
                font: TdxTheme.font(13)
                color: TdxRoles.formErrorInk
            }
        }
    }

    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 12 + 32 + 16
        PgFlatStyle {
            id: saveButton
            objectName: "saveButton"
            anchors.right: parent.right
            anchors.rightMargin: 32
            y: 12
            radius: 16
            fill: TdxTheme.brand
            enabled: !root.model.saving
            Accessible.name: "Save"
            onClicked: root.model.save()
            contentItem: Item {
                implicitWidth: Math.max(64, saveLabel.implicitWidth + 40)
                implicitHeight: 32
                PgFocusRing {
                    objectName: "saveFocus"
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: 19
                    on: saveButton.visualFocus
                }
                Text {
                    id: saveLabel
                    anchors.centerIn: parent
                    text: "Save"
                    font: TdxTheme.font(14)
                    color: "white"
                }
            }
        }
    }
}
