import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home

// The "Join meeting" dialog over the shell: a meeting ID or link and a name, the two device
// options and the recent IDs. Join hands them to the join flow, which closes the dialog when the
// join goes ahead; every way of closing only clears the model's flag. Tab goes from the ID to the
// name, the options, Join and Cancel; Down in the ID field opens the recent IDs.
Item {
    id: dialog
    objectName: "joinDialog"

    readonly property shJoinColors c: ShJoinLook.colors()
    readonly property shJoinSizes s: ShJoinLook.sizes
    property bool noAudio: false
    property bool noVideo: false
    property string errorText: ""
    readonly property bool acceptable: reading.ok

    // The ID field read once for each text it settles on.
    ShJoinHint {
        id: reading
    }

    function go() {
        const message = ShHomeModel.joinGoMessage(idField.text, nameField.text, noAudio, noVideo)
        if (message.length > 0) {
            errorText = message
            idField.forceActiveFocus()
        }
    }

    function pickRecent(kind, text) {
        recentMenu.close()
        if (kind === "clear")
            ShHomeModel.clearRecentIds()
        else
            idField.text = text
    }

    Component.onCompleted: {
        idField.text = ShHomeModel.regroup(ShHomeModel.joinPrefillId)
        nameField.text = ShHomeModel.joinPrefillName
        focusLater.start()
    }

    Timer {
        id: focusLater
        interval: 50
        onTriggered: idField.forceActiveFocus()
    }

    // The backdrop takes every click and does nothing with it.
    Rectangle {
        anchors.fill: parent
        color: dialog.c.backdrop
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Item {
        id: card
        anchors.centerIn: parent
        width: dialog.s.cardWidth
        height: column.implicitHeight
        Keys.onEscapePressed: ShHomeModel.closeJoin()

        // Moved down as a whole rather than by its offset, so its lower rings are not cut off.
        ShCardShadow {
            anchors.fill: parent
            anchors.leftMargin: -blur
            anchors.rightMargin: -blur
            anchors.topMargin: dialog.s.shadowY - blur
            anchors.bottomMargin: -dialog.s.shadowY - blur
            radius: dialog.s.cardRadius
            blur: dialog.s.shadowBlur
            offsetY: 0
            color: dialog.c.shadow
        }
        ShRoundFill {
            anchors.fill: parent
            radius: dialog.s.cardRadius
            color: dialog.c.card
        }

        Column {
            id: column
            width: parent.width

            ShDialogBar {
                width: parent.width
                height: dialog.s.barHeight
                logo: dialog.s.barLogo
                leading: dialog.s.barLeft
                gap: dialog.s.barGap
                cornerRadius: dialog.s.cardRadius
                onClose: ShHomeModel.closeJoin()
            }

            Item {
                width: parent.width
                implicitHeight: content.implicitHeight + dialog.s.padTop + dialog.s.padBottom

                ColumnLayout {
                    id: content
                    x: dialog.s.padLeading
                    y: dialog.s.padTop
                    width: parent.width - dialog.s.padLeading - dialog.s.padTrailing
                    spacing: 0

                    Text {
                        Layout.bottomMargin: dialog.s.titleGap
                        text: "Join meeting"
                        font: TdxTheme.font(dialog.s.titleFont, Font.Bold)
                        color: dialog.c.title
                    }
                    Text {
                        Layout.bottomMargin: dialog.s.labelGap
                        text: "Meeting ID or link"
                        font: TdxTheme.font(dialog.s.labelFont, Font.DemiBold)
                        color: dialog.c.label
                    }

                    Item {
                        Layout.fillWidth: true
                        implicitHeight: dialog.s.fieldHeight

                        ShRoundFill {
                            anchors.fill: parent
                            radius: dialog.s.fieldRadius
                            color: dialog.c.field
                        }
                        RowLayout {
                            anchors.fill: parent
                            spacing: 0

                            TextField {
                                id: idField
                                objectName: "idField"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                topPadding: dialog.s.insetV
                                bottomPadding: dialog.s.insetV
                                leftPadding: dialog.s.insetLeading
                                rightPadding: dialog.s.idTrailing
                                placeholderText: "Meeting ID or personal link name"
                                placeholderTextColor: dialog.c.placeholder
                                font: TdxTheme.font(dialog.s.idFont)
                                color: dialog.c.fieldInk
                                selectByMouse: true
                                background: Item {}
                                Accessible.name: "Meeting ID or link"
                                Accessible.description: idHint.text
                                KeyNavigation.tab: nameField
                                KeyNavigation.backtab: cancelButton
                                Keys.onDownPressed: recentMenu.open()
                                Keys.onReturnPressed: dialog.go()
                                Keys.onEnterPressed: dialog.go()
                                onTextChanged: {
                                    const grouped = ShHomeModel.regroup(text)
                                    if (grouped !== text) {
                                        // This comes back here with the grouped text.
                                        text = grouped
                                        return
                                    }
                                    reading.text = text
                                    dialog.errorText = ""
                                }
                            }
                            ShVeilButtonStyle {
                                id: recentButton
                                // Reached with Down from the field, so Tab goes on to the name.
                                focusPolicy: Qt.NoFocus
                                Layout.rightMargin: dialog.s.menuTrailing
                                implicitWidth: dialog.s.menuButton
                                implicitHeight: dialog.s.menuButton
                                radius: dialog.s.menuButton / 2
                                veil: dialog.c.veil
                                pressedVeil: null
                                hover: 0.07
                                press: 0.14
                                disabledOpacity: 0.4
                                ToolTip.text: "Recent meeting IDs"
                                ToolTip.visible: hovered && !recentMenu.visible && Window.window !== null
                                ToolTip.delay: 600
                                Accessible.name: "Recent meeting IDs"
                                Accessible.role: Accessible.ButtonMenu
                                onClicked: recentMenu.open()

                                contentItem: Item {
                                    ShIcon {
                                        anchors.centerIn: parent
                                        code: 0xE70D
                                        size: dialog.s.chevron
                                        color: dialog.c.chevron
                                    }
                                }

                                ShFitPopup {
                                    id: recentMenu
                                    anchorItem: recentButton
                                    align: ShPopupFit.End
                                    width: dialog.s.menuWidth
                                    padding: dialog.s.menuPad
                                    // Escape closes the menu, not the dialog.
                                    focus: true
                                    onClosed: idField.forceActiveFocus()

                                    background: ShRoundFill {
                                        radius: dialog.s.menuRadius
                                        color: dialog.c.menu
                                        edge: dialog.c.menuEdge
                                        edgeWidth: 1
                                    }
                                    Column {
                                        width: recentMenu.availableWidth
                                        Repeater {
                                            model: ShHomeModel.recentMenu
                                            delegate: Item {
                                                id: entry
                                                required property string kind
                                                required property string text
                                                readonly property bool divider: kind === "divider"
                                                width: recentMenu.availableWidth
                                                implicitHeight: divider ? 9 : row.implicitHeight

                                                Rectangle {
                                                    visible: entry.divider
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    width: parent.width
                                                    height: 1
                                                    color: dialog.c.menuEdge
                                                }
                                                ShMenuRow {
                                                    id: row
                                                    visible: !entry.divider
                                                    width: parent.width
                                                    enabled: entry.kind !== "none"
                                                    opacity: enabled ? 1 : 0.5
                                                    text: entry.text
                                                    dot: null
                                                    trailingGlyph: null
                                                    trailingText: null
                                                    onClicked: dialog.pickRecent(entry.kind, entry.text)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        ShRoundFill {
                            anchors.fill: parent
                            radius: dialog.s.fieldRadius
                            edge: idField.activeFocus ? dialog.c.edgeFocus : dialog.c.edgeIdle
                            edgeWidth: idField.activeFocus ? dialog.s.edgeFocus : dialog.s.edgeIdle
                        }
                    }

                    Text {
                        id: idHint
                        objectName: "idHint"
                        Layout.fillWidth: true
                        Layout.topMargin: dialog.s.labelGap
                        visible: text.length > 0
                        text: reading.hint
                        wrapMode: Text.Wrap
                        font: TdxTheme.font(12)
                        color: dialog.c.label
                    }
                    Text {
                        Layout.topMargin: dialog.s.nameGap
                        Layout.bottomMargin: dialog.s.labelGap
                        text: "Your name"
                        font: TdxTheme.font(dialog.s.labelFont, Font.DemiBold)
                        color: dialog.c.label
                    }
                    Item {
                        Layout.fillWidth: true
                        implicitHeight: dialog.s.fieldHeight

                        ShRoundFill {
                            anchors.fill: parent
                            radius: dialog.s.fieldRadius
                            color: dialog.c.field
                        }
                        TextField {
                            id: nameField
                            objectName: "nameField"
                            anchors.fill: parent
                            topPadding: dialog.s.insetV
                            bottomPadding: dialog.s.insetV
                            leftPadding: dialog.s.insetLeading
                            rightPadding: dialog.s.nameTrailing
                            placeholderText: "Your name"
                            placeholderTextColor: dialog.c.placeholder
                            font: TdxTheme.font(dialog.s.nameFont)
                            color: dialog.c.fieldInk
                            selectByMouse: true
                            background: Item {}
                            Accessible.name: "Your name"
                            KeyNavigation.tab: audioBox
                            KeyNavigation.backtab: idField
                            Keys.onReturnPressed: dialog.go()
                            Keys.onEnterPressed: dialog.go()
                        }
                        ShRoundFill {
                            anchors.fill: parent
                            radius: dialog.s.fieldRadius
                            edge: nameField.activeFocus ? dialog.c.edgeFocus : dialog.c.edgeIdle
                            edgeWidth: nameField.activeFocus ? dialog.s.edgeFocus : dialog.s.edgeIdle
                        }
                    }

                    ShCheckBox {
                        id: audioBox
                        objectName: "audioBox"
                        KeyNavigation.tab: videoBox
                        KeyNavigation.backtab: nameField
                        Layout.topMargin: dialog.s.checkGap
                        Layout.fillWidth: true
                        label: "Don't connect to audio"
                        isOn: dialog.noAudio
                        fontSize: dialog.s.checkFont
                        minHeight: dialog.s.checkHeight
                        onFlip: on => dialog.noAudio = on
                    }
                    ShCheckBox {
                        id: videoBox
                        objectName: "videoBox"
                        KeyNavigation.tab: joinButton
                        KeyNavigation.backtab: audioBox
                        Layout.fillWidth: true
                        label: "Turn off my video"
                        isOn: dialog.noVideo
                        fontSize: dialog.s.checkFont
                        minHeight: dialog.s.checkHeight
                        onFlip: on => dialog.noVideo = on
                    }
                    ShWarnCard {
                        visible: dialog.errorText.length > 0
                        Layout.topMargin: dialog.s.warnGap
                        Layout.fillWidth: true
                        text: dialog.errorText
                        ink: dialog.c.warnInk
                    }

                    RowLayout {
                        Layout.topMargin: dialog.s.buttonsGap
                        Layout.fillWidth: true
                        spacing: dialog.s.buttonSpacing

                        Item {
                            Layout.fillWidth: true
                        }
                        ShVeilButtonStyle {
                            id: joinButton
                            objectName: "joinButton"
                            KeyNavigation.tab: cancelButton
                            KeyNavigation.backtab: videoBox
                            enabled: dialog.acceptable
                            radius: dialog.s.buttonRadius
                            veil: dialog.c.veil
                            pressedVeil: null
                            hover: 0.07
                            press: 0.14
                            disabledOpacity: 1.0
                            Accessible.name: "Join"
                            Accessible.role: Accessible.Button
                            onClicked: dialog.go()

                            contentItem: Item {
                                implicitWidth: dialog.s.buttonWidth
                                implicitHeight: dialog.s.buttonHeight

                                ShRoundFill {
                                    anchors.fill: parent
                                    radius: dialog.s.buttonRadius
                                    color: dialog.c.joinBase
                                }
                                ShRoundFill {
                                    anchors.fill: parent
                                    visible: dialog.acceptable
                                    radius: dialog.s.buttonRadius
                                    gradient: TdxTheme.BrandGradPrimary
                                }
                                Text {
                                    anchors.centerIn: parent
                                    text: "Join"
                                    font: TdxTheme.font(dialog.s.buttonFont, Font.Bold)
                                    color: dialog.acceptable ? dialog.c.joinInk : dialog.c.joinInkOff
                                }
                            }
                        }
                        ShVeilButtonStyle {
                            id: cancelButton
                            objectName: "cancelButton"
                            KeyNavigation.tab: idField
                            KeyNavigation.backtab: joinButton
                            radius: dialog.s.buttonRadius
                            veil: dialog.c.veil
                            pressedVeil: null
                            hover: 0.07
                            press: 0.14
                            disabledOpacity: 0.4
                            Accessible.name: "Cancel"
                            Accessible.role: Accessible.Button
                            onClicked: ShHomeModel.closeJoin()

                            contentItem: ShOutlineLabel {
                                text: "Cancel"
                                fontSize: dialog.s.buttonFont
                                weight: Font.Bold
                                radius: dialog.s.buttonRadius
                                padH: 10
                                padV: 3
                                fixedWidth: dialog.s.buttonWidth
                                fixedHeight: dialog.s.buttonHeight
                                fill: dialog.c.cancelFill
                                ink: dialog.c.cancelInk
                                edge: dialog.c.cancelEdge
                                edgeWidth: dialog.s.edgeIdle
                            }
                        }
                    }
                }
            }
        }

        ShRoundFill {
            anchors.fill: parent
            radius: dialog.s.cardRadius
            edge: dialog.c.cardEdge
            edgeWidth: 1
        }
    }
}
