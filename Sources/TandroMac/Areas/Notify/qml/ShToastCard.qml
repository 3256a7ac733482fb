import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Desktop
import Tandro.Home
import Tandro.Notify

// One notification card: the badge, the texts and the close button, on the purple recording
// background or the plain one. A click anywhere outside the buttons opens it.
Item {
    id: card

    // The cards' owner: whether a recording can be opened.
    required property ShToasts toasts
    required property int kind
    required property string title
    required property string sender
    required property string preview

    signal activated()
    signal dismissed()
    signal hovering(bool over)

    readonly property bool recording: ShToastLook.recording(kind)
    readonly property int badgeKind: ShToastLook.badge(kind)
    readonly property var pad: ShToastLook.padding(kind)
    readonly property real badgeWidth: badgeKind === ShToastLook.RecordingBadge ? 40 : 36

    implicitWidth: 344
    width: 344
    implicitHeight: row.implicitHeight + pad.top + pad.bottom

    Accessible.role: Accessible.Grouping
    Accessible.name: ShToastLook.accessibleLabel(kind, title, sender, preview)

    ShRecordingFill {
        anchors.fill: parent
        visible: card.recording
        radius: 8
    }
    ShRoundFill {
        anchors.fill: parent
        visible: !card.recording
        radius: 8
        color: TdxRoles.panelFill
        edge: TdxRoles.toastEdge
        edgeWidth: 1
    }

    MouseArea {
        anchors.fill: parent
        onClicked: card.activated()
    }
    HoverHandler {
        onHoveredChanged: card.hovering(hovered)
    }

    Row {
        id: row
        x: card.pad.left
        y: card.pad.top
        width: card.width - card.pad.left - card.pad.right
        spacing: 12

        PgAvatar {
            visible: card.badgeKind === ShToastLook.AvatarBadge
            name: card.sender
            size: 36
            Accessible.ignored: true
        }
        Item {
            visible: card.badgeKind === ShToastLook.RecordingBadge
            width: 40
            height: 40
            Accessible.ignored: true
            ShRoundFill {
                anchors.fill: parent
                radius: 20
                color: TdxRoles.toastVeil
            }
            ShIcon {
                anchors.centerIn: parent
                code: 0xE714
                size: 18
                color: "white"
            }
            ShRoundFill {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 11
                height: 11
                radius: 5.5
                color: TdxTheme.teal
                edge: TdxTheme.violetEdge
                edgeWidth: 2
            }
        }
        Item {
            visible: card.badgeKind === ShToastLook.CalendarBadge
            width: 36
            height: 36
            Accessible.ignored: true
            ShRoundFill {
                anchors.fill: parent
                radius: 18
                color: TdxTheme.violet
            }
            ShIcon {
                anchors.centerIn: parent
                code: 0xE787
                size: 16
                color: "white"
            }
        }

        Column {
            width: row.width - card.badgeWidth - closeButton.width - 2 * row.spacing
            spacing: 2
            visible: !card.recording

            Text {
                width: parent.width
                text: card.sender
                font: TdxTheme.font(14, 600)
                color: TdxRoles.pageInk
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                visible: card.title.length > 0
                text: card.title
                font: TdxTheme.font(12)
                color: TdxRoles.pageSecondInk
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                topPadding: 2
                text: card.preview
                font: TdxTheme.font(13)
                color: TdxRoles.toastBodyInk
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }
        }

        Column {
            width: row.width - card.badgeWidth - closeButton.width - 2 * row.spacing
            spacing: 2
            visible: card.recording

            Text {
                text: "RECORDING"
                font: ShToastLook.captionFont()
                color: TdxTheme.lilacMuted
            }
            Text {
                width: parent.width
                text: "Your recording is ready"
                font: TdxTheme.font(16, 700)
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                text: ShToastLook.recordingTitle(card.title)
                font: TdxTheme.font(12.5)
                color: TdxTheme.lilacInk
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                width: openButton.implicitWidth
                height: openButton.implicitHeight + 10
                // Without the recordings area the button cannot act; its tooltip says so.
                ToolTip.visible: openHover.hovered && !openButton.enabled && Window.window !== null
                ToolTip.text: ShToastLook.notBuiltTip()
                HoverHandler {
                    id: openHover
                }

                ShVeilButtonStyle {
                    id: openButton
                    objectName: "openRecording"
                    enabled: card.toasts.canOpenRecordings(card.kind)
                    y: 10
                    radius: 18
                    veil: ShToastLook.veil()
                    pressedVeil: null
                    hover: 0.07
                    press: 0.14
                    disabledOpacity: 0.4
                    Accessible.name: "Open recording"
                    onClicked: card.activated()

                    contentItem: Item {
                        implicitWidth: openLabel.implicitWidth + 36
                        implicitHeight: Math.max(36, openLabel.implicitHeight)
                        ShRoundFill {
                            anchors.fill: parent
                            radius: 18
                            color: "white"
                        }
                        Text {
                            id: openLabel
                            anchors.centerIn: parent
                            text: "Open recording"
                            font: TdxTheme.font(13, 700)
                            color: TdxTheme.brand
                        }
                    }
                }
            }
        }

        ShVeilButtonStyle {
            id: closeButton
            width: 24
            height: 24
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
            onClicked: card.dismissed()

            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                ShIcon {
                    anchors.centerIn: parent
                    code: 0xE8BB
                    size: 10
                    color: card.recording ? "white" : TdxRoles.pageSecondInk
                }
            }
        }
    }
}
