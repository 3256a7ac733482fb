import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Notify

// The upcoming-meeting card: the topic and the time text, Start (while no meeting window is
// live), Dismiss and close.
Item {
    id: card
    objectName: "reminderCard"

    required property string topic
    required property string when
    required property bool canStart

    signal startRequested()
    signal closeRequested()


    width: 340
    implicitWidth: 340
    implicitHeight: content.implicitHeight + 12 + 14

    Accessible.role: Accessible.Grouping
    Accessible.name: ShReminders.cardLabel(topic, when)

    ShCardShadow {
        anchors.fill: parent
        anchors.margins: -blur
        radius: 10
        blur: 10
        offsetY: 4
        color: TdxRoles.panelShadow
    }
    ShRoundFill {
        anchors.fill: parent
        radius: 10
        color: TdxRoles.panelFill
        edge: TdxRoles.panelEdge
        edgeWidth: 1
    }

    Row {
        id: content
        x: 16
        y: 12
        width: card.width - 16 - 10

        Column {
            width: content.width - closeButton.width
            spacing: 4

            Text {
                text: "Upcoming meeting"
                font: TdxTheme.font(12)
                color: TdxRoles.pageSecondInk
            }
            Text {
                width: parent.width
                text: card.topic
                font: TdxTheme.font(15, 600)
                color: TdxRoles.pageInk
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                text: card.when
                font: TdxTheme.font(13)
                color: TdxRoles.pageInk
                maximumLineCount: 1
            }
            Item {
                width: buttons.implicitWidth
                height: buttons.implicitHeight + 4

                Row {
                    id: buttons
                    y: 4
                    spacing: 8

                    ShVeilButtonStyle {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: card.canStart
                        radius: TdxTheme.primaryRadius
                        veil: ShToastLook.veil()
                        pressedVeil: null
                        hover: 0.07
                        press: 0.14
                        disabledOpacity: 0.4
                        Accessible.name: "Start " + card.topic
                        onClicked: card.startRequested()

                        contentItem: ShPrimaryLabel {
                            text: "Start"
                            fontSize: 13
                            weight: 600
                            radius: TdxTheme.primaryRadius
                            padH: 18
                            padV: 5
                            fixedWidth: null
                            fixedHeight: null
                        }
                    }
                    ShVeilButtonStyle {
                        objectName: "reminderDismiss"
                        anchors.verticalCenter: parent.verticalCenter
                        radius: 4
                        veil: ShToastLook.veil()
                        pressedVeil: null
                        hover: 0.07
                        press: 0.14
                        disabledOpacity: 0.4
                        Accessible.name: "Dismiss reminder"
                        onClicked: card.closeRequested()

                        contentItem: Item {
                            implicitWidth: dismissLabel.implicitWidth + 28
                            implicitHeight: dismissLabel.implicitHeight + 10
                            ShRoundFill {
                                anchors.fill: parent
                                radius: 4
                                color: TdxRoles.panelChip
                            }
                            Text {
                                id: dismissLabel
                                anchors.centerIn: parent
                                text: "Dismiss"
                                font: TdxTheme.font(13)
                                color: TdxRoles.pageInk
                            }
                        }
                    }
                }
            }
        }

        ShVeilButtonStyle {
            id: closeButton
            width: 28
            height: 28
            radius: 4
            veil: ShToastLook.veil()
            pressedVeil: null
            hover: 0.07
            press: 0.14
            disabledOpacity: 0.4
            ToolTip.text: "Close"
            ToolTip.visible: hovered && Window.window !== null
            ToolTip.delay: 600
            Accessible.name: "Close"
            onClicked: card.closeRequested()

            contentItem: Item {
                implicitWidth: 28
                implicitHeight: 28
                ShIcon {
                    anchors.centerIn: parent
                    code: 0xE711
                    size: 11
                    color: TdxRoles.pageSecondInk
                }
            }
        }
    }
}
