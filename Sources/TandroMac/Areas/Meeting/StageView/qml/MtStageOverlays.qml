import QtQuick
import Tandro.ShellKit
import Tandro.MeetingStage

// What lies over the stage in the room: floating reaction chips, the host's admit bar, the
// welcome card, the connecting cards, the notice pill and the low-volume banner. Every part is
// a function of the inputs; the buttons answer through the signals.
Item {
    id: overlays

    // A list model of rows id, emoji and text, oldest first; it keeps a row's identity by id,
    // so a chip that stays keeps its view (and its animation) when others come and go.
    property QtObject floats: null
    property bool animateEmojis: true
    property bool isHost: false
    // [{id, name}] in arrival order.
    property var waiters: []
    property bool welcome: false
    property bool netCard: false
    property string netCardText: "Connecting…"
    property bool connectingCard: false
    property bool volBanner: false
    property bool noticeShown: false
    property string noticeText
    property int noticeKind: 1

    signal admit(string waitId)
    signal deny(string waitId)
    // "Turn up volume".
    signal volumeUp()
    // The banner's close button: volBannerClosed true and volBanner false.
    signal volumeClosed()

    readonly property color cardFill: TdxTheme.mtOverlay
    readonly property color cardEdge: TdxTheme.veil(0.18)
    readonly property color brand: TdxTheme.brand

    // Reaction chips, bottom-leading; clicks fall through to the tiles. They stand above the
    // name chip of a tile that reaches the stage's bottom (24 of padding, 4 of margin, 22 high)
    // so the name stays readable.
    readonly property real floatsBottom: 33.5 + 34
    Column {
        objectName: "floats"
        x: 33.5
        y: overlays.height - overlays.floatsBottom - height
        spacing: 5
        Repeater {
            model: overlays.floats
            // The roles are read through the row: a required property of a role's name would
            // hide the chip's own property of that name.
            MtFloatChip {
                required property var model
                objectName: "chip"
                emoji: model.emoji
                text: model.text
                animate: overlays.animateEmojis
            }
        }
    }

    Column {
        objectName: "topStack"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 10
        spacing: 8

        // Admit bar: the first waiter; it takes clicks.
        MouseArea {
            id: admitBar
            objectName: "admitBar"
            visible: overlays.isHost && overlays.waiters.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: admitRow.implicitWidth + 24
            height: admitRow.implicitHeight + 20
            readonly property var waiter: overlays.waiters.length > 0 ? overlays.waiters[0] : ({id: "", name: ""})

            // The Tab stop the keyboard left for the banner: once the banner hides under the
            // keyboard, it goes back there rather than stay on a hidden button.
            property Item keyboardFrom: null
            function holds(item) {
                for (let up = item; up; up = up.parent) {
                    if (up === admitBar)
                        return true;
                }
                return false;
            }
            Connections {
                target: admitBar.Window
                function onActiveFocusItemChanged() {
                    const item = admitBar.Window.activeFocusItem;
                    if (item && item.activeFocusOnTab && !admitBar.holds(item))
                        admitBar.keyboardFrom = item;
                }
            }
            onVisibleChanged: {
                const held = Window.activeFocusItem;
                if (visible || !held || !holds(held))
                    return;
                const back = keyboardFrom && keyboardFrom.visible && keyboardFrom.enabled
                        ? keyboardFrom : held.nextItemInFocusChain(true);
                if (back)
                    back.forceActiveFocus(Qt.TabFocusReason);
            }

            Rectangle {
                anchors.fill: parent
                radius: 18
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: TdxTheme.glowStart }
                    GradientStop { position: 0.5; color: TdxTheme.glowMid }
                    GradientStop { position: 1; color: TdxTheme.glowEnd }
                }
            }
            Row {
                id: admitRow
                x: 12
                y: 10
                spacing: 12
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    radius: 16
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: TdxTheme.violetBright }
                        GradientStop { position: 0.5; color: TdxTheme.pink }
                        GradientStop { position: 1; color: TdxTheme.teal }
                    }
                    Text {
                        anchors.centerIn: parent
                        text: MtStageText.waiterLetter(admitBar.waiter.name)
                        color: "white"
                        font: TdxTheme.font(14, Font.Bold)
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "waiterName"
                        width: Math.min(implicitWidth, 300)
                        text: admitBar.waiter.name
                        color: "white"
                        elide: Text.ElideRight
                        font: TdxTheme.font(14, Font.Bold)
                    }
                    Text {
                        objectName: "waiterCaption"
                        text: MtStageText.waiterCaption(overlays.waiters.length)
                        color: TdxTheme.lilacInk
                        font: TdxTheme.font(11.5)
                    }
                }
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    MtCardButton {
                        objectName: "admitButton"
                        label: "Admit"
                        implicitHeight: 36
                        padding: 20
                        corner: 18
                        fontSize: 13
                        weight: Font.Bold
                        ink: overlays.brand
                        fill: "white"
                        Accessible.name: "Admit " + admitBar.waiter.name
                        onActivated: overlays.admit(admitBar.waiter.id)
                    }
                    MtCardButton {
                        objectName: "denyButton"
                        label: "Remove"
                        implicitHeight: 36
                        padding: 20
                        corner: 18
                        fontSize: 13
                        weight: Font.Bold
                        edge: TdxTheme.veil(0.6)
                        edgeWidth: 1.5
                        Accessible.name: "Remove " + admitBar.waiter.name
                        onActivated: overlays.deny(admitBar.waiter.id)
                    }
                }
            }
        }

        // Welcome card.
        Item {
            objectName: "welcomeCard"
            visible: overlays.welcome
            anchors.horizontalCenter: parent.horizontalCenter
            width: welcomeRow.implicitWidth + 32
            height: welcomeRow.implicitHeight + 19 + 8
            Rectangle {
                y: 8
                width: parent.width
                height: parent.height - 8
                radius: 20
                color: overlays.cardFill
                border.color: overlays.cardEdge
                border.width: 1
            }
            Row {
                id: welcomeRow
                x: 10
                y: 8 + 9
                spacing: 12
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 34
                    height: 34
                    radius: 17
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: TdxTheme.brand }
                        GradientStop { position: 1; color: TdxTheme.violetBright }
                    }
                    MtStageIcon {
                        anchors.centerIn: parent
                        name: "face.smiling"
                        size: 16
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    Text {
                        text: "Welcome!"
                        color: "white"
                        font: TdxTheme.font(14.5, Font.DemiBold)
                    }
                    Text {
                        text: "Have a great meeting."
                        color: TdxTheme.mtHintInk
                        font: TdxTheme.font(12)
                    }
                }
            }
        }

        // Small connecting card.
        Item {
            objectName: "netCard"
            visible: overlays.netCard
            anchors.horizontalCenter: parent.horizontalCenter
            width: netRow.implicitWidth + 30
            height: netRow.implicitHeight + 15 + 8
            Rectangle {
                y: 8
                width: parent.width
                height: parent.height - 8
                radius: 16
                color: TdxTheme.mtPill
            }
            Row {
                id: netRow
                x: 14
                y: 8 + 7
                spacing: 9
                ShSpinner {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    ink: "white"
                }
                Text {
                    text: overlays.netCardText
                    color: "white"
                    font: TdxTheme.font(13)
                }
            }
        }

        // Notice pill.
        Item {
            objectName: "noticePill"
            visible: overlays.noticeShown
            anchors.horizontalCenter: parent.horizontalCenter
            width: noticeRow.implicitWidth + 24
            height: noticeRow.implicitHeight + 14 + 12
            Rectangle {
                y: 12
                width: parent.width
                height: parent.height - 12
                radius: 18
                color: overlays.cardFill
                border.color: overlays.cardEdge
                border.width: 1
            }
            Row {
                id: noticeRow
                x: 8
                y: 12 + 7
                spacing: 9
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    radius: 11
                    color: MtStageText.noticeFill(overlays.noticeKind)
                    ShSymbol {
                        objectName: "noticeCheck"
                        anchors.centerIn: parent
                        visible: overlays.noticeKind === 0
                        name: "checkmark"
                        size: 10
                        bold: true
                        color: "white"
                    }
                    MtStageIcon {
                        objectName: "noticeMark"
                        anchors.centerIn: parent
                        visible: overlays.noticeKind !== 0
                        name: MtStageText.noticeSymbol(overlays.noticeKind)
                        size: 10
                    }
                }
                Text {
                    objectName: "noticeText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 460)
                    text: overlays.noticeText
                    wrapMode: Text.Wrap
                    color: "white"
                    font: TdxTheme.font(13, Font.DemiBold)
                }
            }
        }

        // Low-volume banner; it takes clicks.
        MouseArea {
            objectName: "volBanner"
            visible: overlays.volBanner
            anchors.horizontalCenter: parent.horizontalCenter
            width: volRow.implicitWidth + 24
            height: volRow.implicitHeight + 12 + 12
            Rectangle {
                y: 12
                width: parent.width
                height: parent.height - 12
                radius: 8
                color: "black"
            }
            Row {
                id: volRow
                x: 16
                y: 12 + 6
                spacing: 10
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Not hearing anything?"
                    color: "white"
                    font: TdxTheme.font(13.5)
                }
                MtCardButton {
                    objectName: "volumeUp"
                    anchors.verticalCenter: parent.verticalCenter
                    label: "Turn up volume"
                    weight: Font.DemiBold
                    padding: 10
                    implicitHeight: 26
                    fill: overlays.brand
                    onActivated: overlays.volumeUp()
                }
                MtCardButton {
                    objectName: "volumeClose"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 26
                    implicitHeight: 26
                    corner: 4
                    tip: "Close"
                    Accessible.name: "Close"
                    onActivated: overlays.volumeClosed()
                    ShSymbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 9
                        color: "white"
                    }
                }
            }
        }
    }

    // Centred connecting card.
    Item {
        objectName: "connectingCard"
        visible: overlays.connectingCard
        anchors.centerIn: parent
        width: connRow.implicitWidth + 48
        height: connRow.implicitHeight + 32
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: overlays.cardFill
            border.color: overlays.cardEdge
            border.width: 1
        }
        Row {
            id: connRow
            x: 22
            y: 16
            spacing: 14
            ShSpinner {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                ink: "white"
            }
            Text {
                text: "Connecting…"
                color: "white"
                font: TdxTheme.font(15, Font.DemiBold)
            }
        }
    }
}
