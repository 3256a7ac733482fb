import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Meetings

// The Meetings page: the month grid, the scope choice of owners and admins and the personal
// meeting ID on the left; the shown days' meetings as cards under their day headings on the
// right; the page's status line floating over the bottom.
Item {
    id: root

    // The Meetings page model and the home model.
    property var model: ShMeetingsModel
    property var home: ShHomeModel

    readonly property bool dark: ShThemeState.dark
    readonly property color line: TdxRoles.pageLine
    readonly property color ink: TdxRoles.pageInk
    readonly property color icon: TdxRoles.pageStrongInk
    readonly property color muted: TdxRoles.pageSecondInk
    readonly property var veil: dark ? "white" : "black"
    readonly property var pmi: home.pmi
    // A page too narrow for the sidebar beside the day list (the assistant and the calendar
    // panel docked) shows it only on request, over the list, and keeps the stored choice.
    readonly property bool roomForSide: width >= 280 + 420
    property bool sidePeek: false
    readonly property bool sideShown: roomForSide ? !model.sideCollapsed : sidePeek
    onRoomForSideChanged: sidePeek = false
    readonly property string pmiId: pmi.idFormatted ? pmi.idFormatted : (pmi.meetingId ? pmi.meetingId : "")

    // The page loads when it is first shown and each time it is shown again.
    Component.onCompleted: root.model.pageShown()

    // The model's questions (which meetings to delete) in the app's modal alert.
    ShAlert {
        id: question
        objectName: "meetingQuestion"
    }
    Connections {
        target: root.model
        function onAsked(message, informative, buttons) {
            question.ask(message, informative, buttons, (index) => root.model.answer(index))
        }
    }
    Connections {
        target: root.home
        // The status line stays with the page it was shown on.
        function onPageChanged() {
            if (root.home.page === 1)
                root.model.pageShown()
            else
                root.model.hintText = ""
        }
    }

    component Note: Text {
        topPadding: 18
        leftPadding: 2
        font: TdxTheme.font(13.5)
        color: root.muted
    }
    component SideToggle: ShVeilButtonStyle {
        required property bool collapse
        objectName: collapse ? "sideHide" : "sideShow"
        radius: 6
        veil: root.veil
        pressedVeil: null
        hover: 0.07
        press: 0.14
        disabledOpacity: 0.4
        Accessible.name: collapse ? "Hide sidebar" : "Show sidebar"
        ToolTip.text: Accessible.name
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        onClicked: {
            if (root.roomForSide)
                root.model.setSideCollapsed(collapse)
            else
                root.sidePeek = !collapse
        }
        contentItem: Item {
            implicitWidth: 32
            implicitHeight: 32
            Text {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -3
                text: parent.parent.collapse ? "\u00AB" : "\u00BB"
                font: TdxTheme.font(18)
                color: root.icon
            }
        }
    }
    component PlusButton: ShVeilButtonStyle {
        radius: 16
        veil: root.veil
        pressedVeil: null
        hover: 0.07
        press: 0.14
        disabledOpacity: 0.4
        enabled: ShSchedule.available
        Accessible.name: "Schedule a meeting"
        ToolTip.text: enabled ? "Schedule a meeting" : ShSchedule.unavailableTip
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        onClicked: ShSchedule.open(root.model.selected)
        contentItem: Item {
            implicitWidth: 32
            implicitHeight: 32
            Rectangle {
                anchors.fill: parent
                radius: 16
                gradient: Gradient {
                    GradientStop { position: 0; color: TdxTheme.violet }
                    GradientStop { position: 1; color: TdxTheme.violetDeep }
                }
            }
            ShIcon { anchors.centerIn: parent; code: 0xE710; size: 14; color: "white" }
        }
    }

    Row {
        anchors.fill: parent

        // The left pane.
        Item {
            id: left
            visible: root.sideShown
            width: visible && root.roomForSide ? 280 : 0
            height: parent.height
            z: 1
            Rectangle {
                visible: !root.roomForSide
                width: 280
                height: parent.height
                color: TdxRoles.pageFill
            }
            Rectangle { x: 279; width: 1; height: parent.height; color: root.line }
            Column {
                width: 280
                Item {
                    width: parent.width
                    height: 64
                    SideToggle { collapse: true; x: 16; anchors.verticalCenter: parent.verticalCenter }
                    PlusButton { anchors.right: parent.right; anchors.rightMargin: 18; anchors.verticalCenter: parent.verticalCenter }
                }
                Loader {
                    x: 14
                    // A new grid for each month of the selection.
                    property string month: Qt.formatDate(root.model.selected, "yyyy-MM")
                    onMonthChanged: { active = false; active = true }
                    sourceComponent: ShMonthGrid {
                        selected: root.model.selected
                        onPick: (day) => root.model.pickDay(day)
                    }
                }
                Column {
                    visible: root.home.isAdmin
                    x: 22
                    topPadding: 18
                    spacing: 2
                    Text {
                        visible: root.home.meOrgName.length > 0
                        bottomPadding: 4
                        text: root.home.meOrgName
                        font: TdxTheme.font(13)
                        color: root.muted
                    }
                    ShRadioRow {
                        objectName: "scopeMine"
                        label: "My meetings"
                        on: !root.model.orgScope
                        onClicked: root.model.chooseScope(false)
                    }
                    ShRadioRow {
                        objectName: "scopeOrg"
                        label: "All teachers"
                        on: root.model.orgScope
                        onClicked: root.model.chooseScope(true)
                    }
                }
            }
            Row {
                visible: root.pmiId.length > 0 && !!root.pmi.meetingId
                x: 16
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 18
                spacing: 10
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Personal meeting ID"
                    font: TdxTheme.font(13.5)
                    color: TdxRoles.pageMutedInk
                }
                ShVeilButtonStyle {
                    id: pmiButton
                    radius: 6
                    veil: root.veil
                    pressedVeil: null
                    hover: 0.07
                    press: 0.14
                    disabledOpacity: 0.4
                    Accessible.name: "Personal meeting ID " + root.pmiId
                    Accessible.description: "Start meeting, copy invitation, copy meeting ID"
                    onClicked: pmiMenu.open()
                    contentItem: Text {
                        objectName: "pmiText"
                        padding: 3
                        text: root.pmiId
                        font: TdxTheme.font(13.5)
                        // The light purple keeps the ID readable (4.5:1 and more) on the dark page.
                        color: TdxTheme.violetInk
                    }
                    ShMenu {
                        id: pmiMenu
                        y: -implicitHeight
                        ShMenuItem { label: "Start meeting"; onTriggered: root.model.startPersonal() }
                        ShMenuItem { label: "Copy invitation"; onTriggered: root.model.copyPersonalInvitation() }
                        ShMenuItem {
                            label: "Copy meeting ID"
                            visible: !!root.pmi.idFormatted
                            height: visible ? implicitHeight : 0
                            onTriggered: root.model.copyPersonalId()
                        }
                    }
                }
            }
        }

        // The right pane.
        Column {
            width: parent.width - left.width
            height: parent.height

            Row {
                id: header
                // The notice hanging over the window's top right (the meeting reminder), in the
                // header's coordinates: the view switch at the header's right end stays left of it.
                // The header's place is summed up its parents, so that the notice follows each
                // move of the page as it is laid out.
                readonly property rect notice: {
                    const n = root.home.noticeRect
                    if (!n || n.width <= 0)
                        return Qt.rect(0, 0, 0, 0)
                    let x = 0
                    let y = 0
                    for (let up = header; up; up = up.parent) {
                        x += up.x
                        y += up.y
                    }
                    return Qt.rect(n.x - x, n.y - y, n.width, n.height)
                }
                readonly property bool crossed: notice.width > 0 && notice.y < height && notice.y + notice.height > 0
                                                && notice.x < width - 18
                topPadding: 22
                leftPadding: 22
                bottomPadding: 14
                rightPadding: crossed ? width - notice.x + 12 : 18
                width: parent.width
                Row {
                    visible: !root.roomForSide || root.model.sideCollapsed
                    spacing: 10
                    rightPadding: visible ? 14 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    SideToggle { collapse: false }
                    PlusButton {}
                }
                ShVeilButtonStyle {
                    objectName: "meetingsToday"
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 8
                    veil: root.veil
                    pressedVeil: null
                    hover: 0.07
                    press: 0.14
                    disabledOpacity: 0.4
                    Accessible.name: "Today"
                    onClicked: root.model.goToday()
                    contentItem: Item {
                        implicitWidth: todayRow.implicitWidth + 23
                        implicitHeight: 32
                        ShRoundFill {
                            anchors.fill: parent
                            radius: 8
                            color: TdxRoles.panelFill
                            edge: TdxRoles.pickedEdge
                            edgeWidth: 1
                        }
                        Row {
                            id: todayRow
                            x: 11
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 7
                            ShIcon { anchors.verticalCenter: parent.verticalCenter; code: 0xE787; size: 13; color: root.icon }
                            Text { text: "Today"; font: TdxTheme.font(14.5); color: root.ink }
                        }
                    }
                }
                Item { width: 18; height: 1 }
                ShHeaderIconButton {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32; height: 32; radius: TdxTheme.headerIconRadius; glyph: 0xE76B; glyphSize: 13
                    color: root.icon; chrome: false; tip: "Previous"
                    onClicked: root.model.step(-1)
                }
                Item { width: 10; height: 1 }
                ShHeaderIconButton {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32; height: 32; radius: TdxTheme.headerIconRadius; glyph: 0xE76C; glyphSize: 13
                    color: root.icon; chrome: false; tip: "Next"
                    onClicked: root.model.step(1)
                }
                Text {
                    objectName: "meetingsTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, header.width - header.rightPadding - x - viewButton.width)
                    leftPadding: 22
                    rightPadding: 12
                    elide: Text.ElideRight
                    text: root.model.title
                    font: TdxTheme.font(20)
                    color: root.ink
                }
                ShVeilButtonStyle {
                    id: viewButton
                    objectName: "meetingsView"
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 6
                    veil: root.veil
                    pressedVeil: null
                    hover: 0.07
                    press: 0.14
                    disabledOpacity: 0.4
                    Accessible.name: viewLabel.text
                    onClicked: viewMenu.open()
                    contentItem: Text {
                        id: viewLabel
                        height: 32
                        verticalAlignment: Text.AlignVCenter
                        leftPadding: 6
                        rightPadding: 6
                        text: root.model.view === 1 ? "Day" : "Agenda"
                        font: TdxTheme.font(15)
                        color: root.ink
                    }
                    ShMenu {
                        id: viewMenu
                        y: viewButton.height
                        ShMenuItem {
                            objectName: "meetingsViewAgenda"
                            label: "Agenda"
                            ticks: true
                            ticked: root.model.view !== 1
                            onTriggered: root.model.chooseView(0)
                        }
                        ShMenuItem {
                            objectName: "meetingsViewDay"
                            label: "Day"
                            ticks: true
                            ticked: root.model.view === 1
                            onTriggered: root.model.chooseView(1)
                        }
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: root.line }

            ScrollView {
                id: scroll
                width: parent.width
                height: parent.height - header.height - 1
                contentWidth: availableWidth
                clip: true
                Column {
                    x: 24
                    width: scroll.availableWidth - 46
                    topPadding: 6
                    bottomPadding: 18

                    Note {
                        objectName: "meetingsLoading"
                        visible: root.model.loading && root.model.itemCount === 0
                        text: "Loading your meetings\u2026"
                    }
                    Column {
                        visible: !(root.model.loading && root.model.itemCount === 0) && root.model.errorText.length > 0
                        topPadding: 18
                        leftPadding: 2
                        spacing: 8
                        width: parent.width
                        Text {
                            objectName: "meetingsError"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: root.model.errorText
                            font: TdxTheme.font(13.5)
                            color: TdxTheme.errorInk
                        }
                        ShVeilButtonStyle {
                            radius: 8
                            veil: root.veil
                            pressedVeil: null
                            hover: 0.07
                            press: 0.14
                            disabledOpacity: 0.4
                            Accessible.name: "Try again"
                            onClicked: root.model.load()
                            contentItem: ShOutlineLabel {
                                text: "Try again"
                                fontSize: 14
                                weight: Font.Normal
                                radius: 8
                                padH: 14
                                padV: 5
                                fixedWidth: undefined
                                fixedHeight: undefined
                                fill: TdxTheme.buttonFill
                                ink: TdxTheme.primaryInk
                                edge: TdxTheme.buttonEdge
                                edgeWidth: 1
                            }
                        }
                    }
                    readonly property bool listShown: !(root.model.loading && root.model.itemCount === 0)
                                                      && root.model.errorText.length === 0
                    Note {
                        objectName: "meetingsNone"
                        visible: parent.listShown && root.model.groupCount === 0
                        text: "No meetings in these 7 days."
                    }
                    Repeater {
                        model: parent.listShown ? root.model.rows : null
                        Loader {
                            id: rowItem
                            required property var model
                            width: parent.width
                            sourceComponent: model.rowKind === "head" ? head
                                             : model.rowKind === "card" ? card
                                             : model.rowKind === "now" ? nowLine : none
                            Component {
                                id: head
                                Text {
                                    topPadding: rowItem.model.first ? 14 : 18
                                    leftPadding: 2
                                    bottomPadding: 10
                                    text: rowItem.model.title
                                    font: TdxTheme.font(15, Font.DemiBold)
                                    color: root.ink
                                }
                            }
                            Component {
                                id: card
                                ShMtgCard { row: rowItem.model; model: root.model }
                            }
                            Component {
                                id: none
                                Text {
                                    leftPadding: 2
                                    bottomPadding: 8
                                    text: "No meetings scheduled."
                                    font: TdxTheme.font(13.5)
                                    color: root.muted
                                }
                            }
                            Component {
                                id: nowLine
                                Item {
                                    height: 16
                                    Rectangle { x: 3; y: 2.5; width: parent.width - 3; height: 2; color: TdxRoles.nowLine }
                                    Rectangle { y: 0; width: 7; height: 7; radius: 3.5; color: TdxRoles.nowLine }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ShInfoBar {
        objectName: "meetingsHint"
        visible: root.model.hintText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(440, parent.width - 32)
        message: root.model.hintText
        severity: root.model.hintIsError ? 1 : 3
        closable: true
        onClose: root.model.hintText = ""
    }
}
