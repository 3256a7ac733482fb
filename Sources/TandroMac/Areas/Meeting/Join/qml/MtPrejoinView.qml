import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.MeetingStage
import Tandro.Meeting.Join

// The pre-join card: the meeting's title, the camera preview with the microphone and camera
// switches, the device dropdowns, the guest's name and Join. It keeps only which menu is open;
// everything else is the session's pre-join state.
Item {
    id: view

    required property MeetingSession session
    required property MtPrejoin prejoin
    property bool micMenu: false
    property bool camMenu: false

    // The preview's video handle, for the video view in `previewVideoSlot`.
    readonly property QtObject previewSource: prejoin.source
    readonly property bool showVideo: prejoin.pjCamOn && prejoin.previewLive

    readonly property string micIcon: "M8.6,4.3 A3.4,3.4 0 0 1 15.4,4.3 V11.8 A3.4,3.4 0 0 1 8.6,11.8 Z M5.4,11.2 A6.6,7 0 0 0 18.6,11.2 M12,18.2 V23 M8.4,23 H15.6"
    readonly property string cameraIcon: "M3.5,5.8 H13 A2.6,2.6 0 0 1 15.6,8.4 V16 A2.6,2.6 0 0 1 13,18.6 H3.5 A2.6,2.6 0 0 1 0.9,16 V8.4 A2.6,2.6 0 0 1 3.5,5.8 Z M23.2,6.8 V17.4 L19.9,14.1 V9.9 Z"

    // The keyboard starts where the next step is: Join, or the name while one is missing.
    function takeKeyboard() {
        if (joinButton.enabled)
            joinButton.forceActiveFocus(Qt.TabFocusReason)
        else
            nameField.forceActiveFocus(Qt.TabFocusReason)
    }
    Component.onCompleted: Qt.callLater(view.takeKeyboard)

    Shortcut {
        sequence: "Escape"
        onActivated: view.prejoin.pjClose()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: view.prejoin.pjStartEnabled
        onActivated: view.prejoin.pjStart()
    }

    Rectangle {
        anchors.fill: parent
        color: MtJoinLook.back
    }
    Rectangle {
        anchors.fill: parent
        color: MtJoinLook.shadowNear
    }

    ShCardShadow {
        x: card.x - blur
        y: card.y - blur
        width: card.width + 2 * blur
        height: card.height + 2 * blur
        radius: 28
        blur: 24
        offsetY: 10
        color: MtJoinLook.shadowFar
    }

    ShRoundFill {
        id: card
        objectName: "prejoinCard"
        anchors.centerIn: parent
        width: 641.5
        height: column.implicitHeight
        radius: 28
        color: MtJoinLook.card

        Column {
            id: column
            width: parent.width

            // Title strip.
            Item {
                width: parent.width
                height: 48
                clip: true

                Rectangle {
                    anchors.fill: parent
                    anchors.bottomMargin: -28
                    radius: 28
                    color: MtJoinLook.cardHeader
                }
                Row {
                    x: 18
                    width: parent.width - 18 - 50
                    height: parent.height
                    spacing: 9

                    ShLogoView {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 22
                    }
                    Text {
                        objectName: "pjTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 22 - 9
                        text: view.prejoin.pjTitle
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: TdxTheme.font(14, Font.DemiBold)
                        color: MtJoinLook.titleInk
                    }
                }
                T.AbstractButton {
                    objectName: "closeButton"
                    anchors.right: parent.right
                    width: 46
                    height: 48
                    hoverEnabled: true
                    Accessible.name: qsTr("Close")
                    ToolTip.text: qsTr("Close")
                    ToolTip.visible: hovered && Window.window !== null
                    ToolTip.delay: 600
                    onClicked: view.prejoin.pjClose()
                    ShFocusRing {
                        anchors.fill: parent
                        anchors.margins: 4
                        visible: parent.visualFocus
                        corner: 10
                    }
                    contentItem: Item {
                        ShSymbol {
                            anchors.centerIn: parent
                            name: "xmark"
                            size: 12
                            color: MtJoinLook.mutedInk
                        }
                    }
                }
            }

            // The camera preview.
            Item {
                x: 16
                width: parent.width - 32
                height: 341.5

                ShRoundFill {
                    id: videoArea
                    anchors.fill: parent
                    radius: 20
                    color: MtJoinLook.videoBack
                }
                // The preview, filled and cropped, clipped to the rounded area.
                Item {
                    id: previewVideoSlot
                    objectName: "previewVideoSlot"
                    anchors.fill: parent
                    visible: view.showVideo

                    MtVideoView {
                        anchors.fill: parent
                        source: view.previewSource
                        fill: true
                        mirror: view.prejoin.mirror
                    }
                    // The picture's rounded corners, laid over it in the card's colour.
                    Repeater {
                        model: 4
                        MtTileCorner {
                            required property int index
                            corner: index
                            width: 20
                            height: 20
                            x: index === 1 || index === 2 ? parent.width - width : 0
                            y: index >= 2 ? parent.height - height : 0
                            color: MtJoinLook.card
                        }
                    }
                }
                Column {
                    objectName: "avatar"
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -12
                    visible: !view.prejoin.pjCamOn || view.prejoin.previewNameBack
                    spacing: 10

                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 88
                        height: 88
                        Rectangle {
                            anchors.fill: parent
                            radius: 44
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: TdxTheme.violetBright }
                                GradientStop { position: 0.55; color: TdxTheme.pink }
                                GradientStop { position: 1; color: TdxTheme.teal }
                            }
                            rotation: 45
                        }
                        Text {
                            anchors.centerIn: parent
                            text: view.prejoin.pjShownName.length > 0
                                  ? String.fromCodePoint(view.prejoin.pjShownName.codePointAt(0)).toUpperCase() : "Y"
                            font: TdxTheme.font(38, Font.Bold)
                            color: "white"
                        }
                    }
                    Text {
                        objectName: "shownName"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, 533.5)
                        text: view.prejoin.pjShownName
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignHCenter
                        font: TdxTheme.font(15, Font.DemiBold)
                        color: "white"
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 12
                    spacing: 8

                    MtPjRoundButton {
                        objectName: "micButton"
                        glyph: view.micIcon
                        off: !view.prejoin.pjMicOn
                        tip: view.prejoin.pjMicOn ? "Mute my audio" : "Unmute my audio"
                        onClicked: view.prejoin.pjMicOn = !view.prejoin.pjMicOn
                    }
                    MtPjRoundButton {
                        objectName: "camButton"
                        glyph: view.cameraIcon
                        off: !view.prejoin.pjCamOn
                        tip: view.prejoin.pjCamOn ? "Stop my video" : "Start my video"
                        onClicked: view.prejoin.pjToggleCam()
                    }
                }
                // Disabled while the app has no settings window; pointing at it says why.
                Item {
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 18
                    width: 116
                    height: 32
                    ToolTip.text: view.prejoin.settingsAvailable ? qsTr("Background & effects")
                                                                  : "The settings window is not available in this version."
                    ToolTip.visible: bgHover.hovered && Window.window !== null
                    ToolTip.delay: 600

                    HoverHandler {
                        id: bgHover
                    }
                    T.AbstractButton {
                        id: bgButton
                        objectName: "backgroundButton"
                        anchors.fill: parent
                        enabled: view.prejoin.settingsAvailable
                        hoverEnabled: true
                        opacity: enabled ? 1 : 0.4
                        Accessible.name: qsTr("Background & effects")
                        onClicked: view.prejoin.openSettings("Video & effects", "backgrounds")
                        ShFocusRing {
                            anchors.fill: parent
                            z: 2
                            visible: bgButton.visualFocus
                            corner: 16
                        }
                        background: Item {
                            ShRoundFill {
                                anchors.fill: parent
                                radius: 16
                                color: MtJoinLook.roundButton
                            }
                            ShRoundFill {
                                anchors.fill: parent
                                radius: 16
                                color: "white"
                                opacity: bgButton.pressed ? 0.18 : bgButton.hovered ? 0.12 : 0
                            }
                        }
                        contentItem: Item {
                            Row {
                                anchors.centerIn: parent
                                spacing: 8
                                ShRoundFill {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 15
                                    height: 12
                                    radius: 2
                                    edge: "white"
                                    edgeWidth: 1.3
                                    ShSymbol {
                                        anchors.centerIn: parent
                                        anchors.verticalCenterOffset: 1
                                        name: "person"
                                        size: 6.5
                                        bold: true
                                        color: "white"
                                    }
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr("Background")
                                    font: TdxTheme.font(12.5)
                                    color: "white"
                                }
                            }
                        }
                    }
                }
            }

            // The device dropdowns.
            Row {
                x: 16
                topPadding: 12
                width: parent.width - 32
                spacing: 10

                MtPjDropdown {
                    id: micDrop
                    objectName: "micDropdown"
                    width: (parent.width - 10) / 2
                    glyph: view.micIcon
                    label: view.prejoin.pjMicLabel
                    tip: "Microphone and speaker"
                    onClicked: { view.camMenu = false; view.micMenu = !view.micMenu }

                    MtPjPopup {
                        objectName: "micPopup"
                        shown: view.micMenu
                        onDismissed: view.micMenu = false
                        MtPjAudioMenu {
                            session: view.session
                            prejoin: view.prejoin
                            close: function() { view.micMenu = false }
                        }
                    }
                }
                MtPjDropdown {
                    id: camDrop
                    objectName: "camDropdown"
                    width: (parent.width - 10) / 2
                    glyph: view.cameraIcon
                    label: view.prejoin.pjCamLabel
                    tip: "Camera"
                    onClicked: { view.micMenu = false; view.camMenu = !view.camMenu }

                    MtPjPopup {
                        objectName: "camPopup"
                        shown: view.camMenu
                        onDismissed: view.camMenu = false
                        MtPjCameraMenu {
                            session: view.session
                            prejoin: view.prejoin
                            close: function() { view.camMenu = false }
                        }
                    }
                }
            }

            // The guest's name.
            Column {
                objectName: "nameRow"
                visible: view.prejoin.pjAskName
                x: 16
                topPadding: 12
                width: parent.width - 32
                spacing: 6

                Text {
                    leftPadding: 2
                    text: qsTr("Your name")
                    font: TdxTheme.font(13, Font.DemiBold)
                    color: MtJoinLook.titleInk
                }
                ShRoundFill {
                    width: parent.width
                    height: 44
                    radius: 14
                    color: MtJoinLook.card
                    edge: MtJoinLook.fieldEdge
                    edgeWidth: 1.5

                    // A text field shows where the keyboard is by more than its cursor.
                    ShFocusRing {
                        anchors.fill: parent
                        visible: nameField.activeFocus
                        corner: parent.radius
                    }
                    TextInput {
                        id: nameField
                        objectName: "nameField"
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 10
                        verticalAlignment: TextInput.AlignVCenter
                        clip: true
                        font: TdxTheme.font(14)
                        color: MtJoinLook.titleInk
                        selectByMouse: true
                        Accessible.name: qsTr("Your name")
                        Component.onCompleted: text = view.prejoin.pjName
                        // The model cuts a long paste to 60 characters; the field follows it.
                        onTextEdited: {
                            view.prejoin.pjName = text
                            if (text !== view.prejoin.pjName)
                                text = view.prejoin.pjName
                        }
                        onAccepted: view.prejoin.pjStart()

                        Text {
                            anchors.fill: parent
                            verticalAlignment: Text.AlignVCenter
                            visible: nameField.text.length === 0
                            text: qsTr("Your name")
                            font: nameField.font
                            color: MtJoinLook.placeholderInk
                        }
                    }
                }
            }

            // Footer.
            Item {
                width: parent.width
                height: 84

                Row {
                    x: 18
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0

                    T.CheckBox {
                        id: always
                        objectName: "alwaysBox"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: boxRow.implicitWidth
                        implicitHeight: boxRow.implicitHeight
                        Accessible.name: qsTr("Show this preview when joining")
                        checked: view.prejoin.pjAlways
                        // The setting keeps the state; a click only asks for the other one.
                        nextCheckState: function() { return always.checkState }
                        onClicked: view.prejoin.pjAlways = !view.prejoin.pjAlways
                        ShFocusRing {
                            anchors.fill: parent
                            anchors.margins: -2
                            visible: always.visualFocus
                            corner: 4
                        }
                        contentItem: Row {
                            id: boxRow
                            spacing: 8.5
                            ShRoundFill {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16
                                height: 16
                                radius: 3
                                color: view.prejoin.pjAlways ? TdxTheme.brand : MtJoinLook.card
                                edge: view.prejoin.pjAlways ? TdxTheme.brand : MtJoinLook.checkEdge
                                edgeWidth: 1
                                ShSymbol {
                                    anchors.centerIn: parent
                                    visible: view.prejoin.pjAlways
                                    name: "checkmark"
                                    size: 9
                                    bold: true
                                    color: "white"
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Show this preview when joining")
                                font: TdxTheme.font(13.5)
                                color: MtJoinLook.ink
                            }
                        }
                    }
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6.5 + info.width
                        height: info.height
                        ToolTip.text: qsTr("Turn this off to join straight away next time. Your microphone and camera choices are remembered.")
                        ToolTip.visible: infoHover.hovered && Window.window !== null
                        ToolTip.delay: 400
                        HoverHandler {
                            id: infoHover
                        }
                        ShSymbol {
                            id: info
                            x: 6.5
                            name: "info.circle"
                            size: 13
                            color: MtJoinLook.secondInk
                        }
                    }
                }
                T.AbstractButton {
                    id: joinButton
                    objectName: "joinButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 18
                    anchors.verticalCenter: parent.verticalCenter
                    width: 170
                    height: 44
                    enabled: view.prejoin.pjStartEnabled
                    opacity: enabled ? 1 : 0.4
                    Accessible.name: text
                    text: view.prejoin.startLabel === "Start" ? qsTr("Start") : qsTr("Join meeting")
                    onClicked: view.prejoin.pjStart()
                    ShFocusRing {
                        anchors.fill: parent
                        z: 2
                        visible: joinButton.visualFocus
                        corner: 22
                    }
                    background: ShRoundFill {
                        radius: 22
                        color: TdxTheme.brand
                    }
                    contentItem: Text {
                        text: joinButton.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TdxTheme.font(14.5, Font.Bold)
                        color: "white"
                    }
                }
            }
        }

        // The border, drawn over the content.
        ShRoundFill {
            anchors.fill: parent
            radius: 28
            edge: MtJoinLook.divider
            edgeWidth: 1
        }
    }
}
