import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Meeting.Join
import Tandro.Meeting

// The card that asks for a meeting's passcode. What is typed stays in the field: it is handed
// to the session on Join and goes with the card, which is built anew for every attempt.
ShRoundFill {
    id: view

    required property MeetingSession session
    property alias pass: field.text
    property alias focused: field.focus

    width: 420
    height: column.implicitHeight + 56
    radius: 14
    color: "white"

    function submit() {
        const typed = field.text
        field.text = ""
        view.session.submitPasscode(typed)
    }

    Shortcut {
        sequence: "Escape"
        onActivated: view.session.cancelJoin()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: view.submit()
    }

    Component.onCompleted: field.forceActiveFocus()

    Column {
        id: column
        x: 28
        y: 28
        width: parent.width - 56
        spacing: 0

        Text {
            width: parent.width
            text: qsTr("Enter meeting passcode")
            wrapMode: Text.Wrap
            font: TdxTheme.font(21, Font.DemiBold)
            color: MtJoinLook.passInk
        }
        Text {
            width: parent.width
            topPadding: 6
            text: qsTr("This meeting is protected. Ask the host for the passcode.")
            wrapMode: Text.Wrap
            font: TdxTheme.font(12.5)
            color: MtJoinLook.passSecondInk
        }
        Item {
            width: parent.width
            height: 18 + 44
            ShRoundFill {
                y: 18
                width: parent.width
                height: 44
                radius: 10
                edge: MtJoinLook.passEdge
                edgeWidth: 1

                TextInput {
                    id: field
                    objectName: "passField"
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    verticalAlignment: TextInput.AlignVCenter
                    echoMode: TextInput.Password
                    clip: true
                    font: TdxTheme.font(17)
                    color: MtJoinLook.passInk
                    Accessible.name: qsTr("Meeting passcode")
                    onAccepted: view.submit()

                    Text {
                        anchors.fill: parent
                        verticalAlignment: Text.AlignVCenter
                        visible: field.text.length === 0
                        text: qsTr("Meeting passcode")
                        font: field.font
                        color: MtJoinLook.passPlaceholder
                    }
                }
            }
        }
        Item {
            visible: view.session.cards.passError.length > 0
            width: parent.width
            height: errorBox.height + 10
            ShRoundFill {
                id: errorBox
                y: 10
                width: parent.width
                height: errorText.implicitHeight + 12
                radius: 8
                color: MtJoinLook.passErrorBack
                Text {
                    id: errorText
                    objectName: "passError"
                    x: 10
                    y: 6
                    width: parent.width - 20
                    text: view.session.cards.passError
                    wrapMode: Text.Wrap
                    font: TdxTheme.font(12.5)
                    color: MtJoinLook.passErrorInk
                }
            }
        }
        Item {
            width: parent.width
            height: 20 + 36
            Row {
                anchors.right: parent.right
                y: 20
                spacing: 10

                T.AbstractButton {
                    id: joinButton
                    objectName: "passJoin"
                    width: 112
                    height: 36
                    Accessible.name: qsTr("Join")
                    onClicked: view.submit()
                    background: ShRoundFill {
                        radius: 10
                        color: TdxTheme.brand
                    }
                    contentItem: Text {
                        text: qsTr("Join")
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TdxTheme.font(14, Font.DemiBold)
                        color: "white"
                    }
                }
                T.AbstractButton {
                    objectName: "passCancel"
                    width: 112
                    height: 36
                    Accessible.name: qsTr("Cancel")
                    onClicked: view.session.cancelJoin()
                    background: ShRoundFill {
                        radius: 10
                        edge: MtJoinLook.passEdge
                        edgeWidth: 1
                    }
                    contentItem: Text {
                        text: qsTr("Cancel")
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TdxTheme.font(14)
                        color: MtJoinLook.passInk
                    }
                }
            }
        }
    }
}
