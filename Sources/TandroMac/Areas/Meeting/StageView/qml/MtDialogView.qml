import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.MeetingStage

// The one pending meeting dialog as a modal card over a dimmed room: title, message, an
// optional check box and, for a rename, a text field. Return (also in the field) gives the
// primary answer when there is one; Escape the closing one. The caller makes a new view for
// each dialog id, so the check box and the text start from the record.
FocusScope {
    id: root

    property int dialogId: 0
    // remove, rename, askUnmute, muteAll, e2eeSwitchOn, recConfirm or note.
    property string kind: "note"
    property string title
    property string message
    property string primary
    property string close: "OK"
    property string checkLabel
    property bool checkOn: false
    property string text

    // dialogPrimary(dialog, check, text).
    signal primaryAnswer(bool check, string text)
    // The closing answer: recConfirmAnswer(start: false) first for a recording question, then
    // dialog none and pendingNoteAction cleared.
    signal closeAnswer()

    property bool check: false
    property string typed
    Component.onCompleted: {
        check = checkOn;
        typed = text;
        if (kind === "rename")
            field.forceActiveFocus();
        else
            root.forceActiveFocus();
    }

    function answerPrimary() {
        if (root.primary !== "")
            root.primaryAnswer(root.check, root.typed);
    }

    focus: true
    Keys.onReturnPressed: answerPrimary()
    Keys.onEnterPressed: answerPrimary()
    Keys.onEscapePressed: root.closeAnswer()
    // Escape is the room's shortcut too (it closes menus): the open dialog takes it first.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape

    Rectangle {
        anchors.fill: parent
        color: TdxTheme.shade(0.45)
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        objectName: "dialogCard"
        anchors.centerIn: parent
        width: 420
        height: column.implicitHeight + 48
        radius: 8
        color: TdxTheme.mtDialog
        border.color: TdxTheme.veil(0.12)
        border.width: 1

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 14

            Text {
                objectName: "dialogTitle"
                width: parent.width
                wrapMode: Text.Wrap
                text: root.title
                color: "white"
                font: TdxTheme.font(18, Font.DemiBold)
            }
            Text {
                visible: root.message !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: root.message
                color: TdxTheme.mtDialogInk
                font: TdxTheme.font(13.5)
            }
            // The check box, white on the dark card.
            ShOwnedCheck {
                objectName: "dialogCheck"
                isOn: root.check
                text: root.checkLabel
                visible: root.checkLabel !== ""
                width: checkRow.implicitWidth
                height: Math.max(20, checkRow.implicitHeight)
                onFlip: on => root.check = on
                contentItem: Row {
                    id: checkRow
                    spacing: 8
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        radius: 4
                        color: root.check ? TdxTheme.brand : "transparent"
                        border.color: root.check ? color : TdxTheme.veil(0.5)
                        border.width: 1
                        ShSymbol {
                            anchors.centerIn: parent
                            visible: root.check
                            name: "checkmark"
                            size: 10
                            bold: true
                            color: "white"
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.checkLabel
                        color: "white"
                        font: TdxTheme.font(13.5)
                    }
                }
            }
            Rectangle {
                visible: root.kind === "rename"
                width: parent.width
                height: field.implicitHeight + 16
                radius: 6
                color: TdxTheme.mtStage
                border.color: TdxTheme.mtFieldEdge
                border.width: 1
                TextInput {
                    id: field
                    objectName: "dialogField"
                    x: 8
                    y: 8
                    width: parent.width - 16
                    text: root.typed
                    color: "white"
                    font: TdxTheme.font(14)
                    clip: true
                    selectByMouse: true
                    // Return and Escape pass on to the dialog's own keys.
                    onTextEdited: root.typed = text
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                MtCardButton {
                    objectName: "dialogPrimary"
                    visible: root.primary !== ""
                    label: root.primary
                    weight: Font.DemiBold
                    minWidth: 120
                    fill: TdxTheme.brand
                    onActivated: root.answerPrimary()
                }
                MtCardButton {
                    objectName: "dialogClose"
                    label: root.close
                    minWidth: 120
                    fill: TdxTheme.mtButton
                    onActivated: root.closeAnswer()
                }
            }
        }
    }
}
